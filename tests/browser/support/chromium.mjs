// Launches Debian's Chromium (or ORVISTA_CHROMIUM) headless through playwright-core.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';

function findChromium() {
  if (process.env.ORVISTA_CHROMIUM) return process.env.ORVISTA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const path = execFileSync('which', [name], { encoding: 'utf8' }).trim();
      if (path && existsSync(path)) return path;
    } catch { /* not on PATH */ }
  }
  throw new Error('Chromium not found: install it or set ORVISTA_CHROMIUM');
}

// Chromium's sandbox cannot start as root (CI runs as root); every other user
// keeps it.
const runningAsRoot = process.getuid?.() === 0;

export async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !runningAsRoot,
    args: [
      '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
    ],
  });
}

// Opens a page that fails the test on any uncaught script error or console error.
export async function openPage(browser, url, { allowConsoleErrors = false } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(`pageerror: ${err.message}`));
  page.on('console', (msg) => {
    if (msg.type() === 'error' && !allowConsoleErrors) errors.push(`console: ${msg.text()}`);
  });
  page.scriptErrors = errors;
  await page.goto(url);
  return page;
}

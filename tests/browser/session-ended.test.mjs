// A page whose session the host no longer knows (here: the host restarted on the
// same port) says so on its next callback or submit, stops calling, and starts
// again from its link with a working session.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/chromium.mjs';
import { startHost, testHostExecutable } from './support/host.mjs';
import { freePort } from './support/ports.mjs';

let browser;
let port;
let host;

async function restartHost() {
  await host?.stop();
  host = await startHost(testHostExecutable(), ['--port', String(port)]);
}

before(async () => {
  port = await freePort();
  await restartHost();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await host?.stop();
});

// A page of a session of its own; counts the callbacks it sends and keeps the
// page's script errors (the browser itself logs the refused request on the console).
async function openSession() {
  const context = await browser.newContext();
  const page = await context.newPage();
  page.callbacks = 0;
  page.on('request', (request) => { if (request.url().endsWith('/callback')) page.callbacks += 1; });
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error.message));
  await page.goto(host.url);
  return page;
}

function echo(page, value) {
  return page.evaluate(async (v) => {
    PROBE1Fire(v, 'Echo');
    await OVHost.idle();
    return OVTest.log.slice();
  }, value);
}

// After starting again: a fresh page whose callbacks are answered.
async function assertFreshWorkingPage(page) {
  assert.equal(await page.evaluate(() => OVTest.started), 2);
  assert.equal(await page.locator('#ov-session-ended').count(), 0);
  assert.deepEqual(await echo(page, 'again'), ['PROBE1=again']);
}

test('a callback of an ended session shows the notice, sends no more, and starting again works', async () => {
  const page = await openSession();
  assert.deepEqual(await echo(page, 'before'), ['PROBE1=before']);
  await restartHost();

  assert.deepEqual(await echo(page, 'lost'), ['PROBE1=before']); // nothing of the refusal applied
  const dialog = page.getByRole('alertdialog', { name: 'Session ended' });
  await dialog.waitFor();
  assert.match(await dialog.textContent(), /session has ended/);
  const link = dialog.getByRole('link', { name: 'Start again' });
  assert.equal(await link.evaluate((a) => a === document.activeElement), true);
  // The page behind is out of reach, and further events stay in the page.
  assert.equal(await page.evaluate(() => document.getElementById('ov-form').closest('[inert]') !== null), true);
  const sent = page.callbacks;
  await echo(page, 'ignored');
  await echo(page, 'ignored too');
  assert.equal(page.callbacks, sent);
  assert.equal(await page.locator('#ov-notice').count(), 0); // no error notice besides

  await Promise.all([page.waitForNavigation(), link.click()]);
  assert.equal(new URL(page.url()).pathname, '/');
  await assertFreshWorkingPage(page);
  assert.deepEqual(page.pageErrors, []);
  await page.context().close();
});

test('a submit of an ended session shows the session ended page, whose link starts again', async () => {
  const page = await openSession();
  await restartHost();
  await Promise.all([page.waitForNavigation(), page.evaluate(() => PROBE1Submit('posted', 'mapclick'))]);
  assert.equal(await page.title(), 'Session ended');
  assert.equal(await page.getByRole('heading', { level: 1 }).textContent(), 'Session ended');
  const cookies = await page.context().cookies();
  assert.deepEqual(cookies.filter((c) => c.name === 'ovsid'), []); // the dead cookie is gone

  await Promise.all([page.waitForNavigation(), page.getByRole('link', { name: 'Start again' }).click()]);
  await assertFreshWorkingPage(page);
  assert.equal((await page.context().cookies()).filter((c) => c.name === 'ovsid').length, 1);
  assert.deepEqual(page.pageErrors, []);
  await page.context().close();
});

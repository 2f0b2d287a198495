// Starts the map test host with a scenario and opens its page in a browser. The
// host prints one JSON line per server event; tests wait for events by name.
import path from 'node:path';
import { buildDir, startHost } from './host.mjs';
import { openPage } from './chromium.mjs';

export function mapHostExecutable() {
  return path.join(buildDir(), 'apps/maphost/orvista-maphost');
}

// Resolves with { host, page, events(), waitForEvent(name, predicate, ms), stop() }
// once the map has been created in the page.
export async function openMapPage(browser, scenario, { env = {}, allowConsoleErrors = false } = {}) {
  const host = await startHost(mapHostExecutable(), ['--scenario', scenario, '--port', '0'], { env });
  const page = await openPage(browser, host.url, { allowConsoleErrors });
  await page.waitForFunction(() => typeof MAP1map !== 'undefined' && MAP1map !== null);
  const parse = (line) => {
    try { return JSON.parse(line); } catch { return null; }
  };
  return {
    host,
    page,
    events: () => host.lines.map(parse).filter(Boolean),
    async waitForEvent(name, predicate = () => true, waitMs = 10000) {
      const line = await host.waitForLine((text) => {
        const event = parse(text);
        return event !== null && event.event === name && predicate(event);
      }, waitMs);
      return parse(line);
    },
    async stop() {
      await page.close();
      await host.stop();
    },
  };
}

// Waits until the host client library has no callback queued or in flight.
export async function callbacksSettled(page) {
  await page.evaluate(() => window.OVHost.idle());
}

// The engine's state of the page's map.
export async function mapState(page) {
  return page.evaluate(() => google.maps.__engine.snapshot(MAP1map));
}

// Client coordinates of a point of the map's container.
export async function mapBox(page) {
  const box = await page.locator('#MAP1map').boundingBox();
  return { ...box, cx: box.x + box.width / 2, cy: box.y + box.height / 2 };
}

// Runs body(session) on a fresh page of the scenario and checks that the page
// raised no script error; the page and the host are closed whatever happens.
export async function withMapPage(browser, scenario, body, options) {
  const session = await openMapPage(browser, scenario, options);
  try {
    await body(session);
    if (session.page.scriptErrors.length > 0)
      throw new Error(`script errors in the page:\n${session.page.scriptErrors.join('\n')}`);
  } finally {
    await session.stop();
  }
}

// The host's client library in a real browser, against the test host's probe controls.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { startHost, testHostExecutable } from './support/host.mjs';

let host;
let browser;

before(async () => {
  host = await startHost(testHostExecutable(), ['--port', '0']);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await host?.stop();
});

// Runs the page's events in one go, waits for every answer, returns the log.
async function fire(page, calls) {
  return page.evaluate(async (list) => {
    for (const [control, value, kind] of list) window[control + 'Fire'](value, kind);
    await OVHost.idle();
    return OVTest.log.slice();
  }, calls);
}

test('processAjaxEvent sends the changed values and runs the answer', async () => {
  const page = await openPage(browser, host.url);
  assert.equal(await page.evaluate(() => OVTest.started), 2); // start-up script ran once
  const log = await fire(page, [['PROBE1', 'hello', 'Echo']]);
  assert.deepEqual(log, ['PROBE1=hello']);
  assert.equal(await page.evaluate(() => window.ChangedControls), 'PROBE1,');
  assert.equal(await page.evaluate(() => containsName('PROBE1') && !containsName('PROBE2')), true);
  assert.equal(await page.evaluate(() => FindElem('PROBE1').id), 'PROBE1_INPUT');
  assert.deepEqual(page.scriptErrors, []);
  await page.close();
});

test('a burst of callbacks keeps event order and each carries the state of its own event', async () => {
  const page = await openPage(browser, host.url);
  const calls = [];
  const expected = [];
  for (let i = 0; i < 20; ++i) {
    calls.push(['PROBE1', `a${i}`, 'SlowEcho'], ['PROBE2', `b${i}`, 'Echo']);
    expected.push(`PROBE1=a${i}`, `PROBE2=b${i}`);
  }
  assert.deepEqual(await fire(page, calls), expected);
  assert.deepEqual(page.scriptErrors, []);
  await page.close();
});

test('while one is in flight, repeated high-rate events merge into the latest only', async () => {
  const page = await openPage(browser, host.url);
  const log = await fire(page, [
    ['PROBE1', 'm0', 'Move'], // sent at once
    ['PROBE1', 'm1', 'Move'],
    ['PROBE1', 'e', 'Echo'], // not merged, and it keeps m1 before it
    ['PROBE1', 'm2', 'Move'],
    ['PROBE1', 'm3', 'Move'], // replaces m2
  ]);
  assert.deepEqual(log, ['PROBE1=m0', 'PROBE1=m1', 'PROBE1=e', 'PROBE1=m3']);
  await page.close();
});

test('a burst of high-rate events at frame rate sends its first and its latest', async () => {
  const page = await openPage(browser, host.url);
  const log = await page.evaluate(async () => {
    for (let i = 0; i < 12; ++i) {
      PROBE1Fire(`m${i}`, 'Move');
      await new Promise((resolve) => setTimeout(resolve, 16));
    }
    await OVHost.idle();
    return OVTest.log.slice();
  });
  // Answered long before the next event, the first does not end the burst; the
  // merged one goes once the events pause, with the latest state.
  assert.equal(log[0], 'PROBE1=m0');
  assert.equal(log.at(-1), 'PROBE1=m11');
  assert.ok(log.length <= 3, log.join(' '));
  await page.close();
});

test('answer scripts run in order in the global scope, once each, past a failing one', async () => {
  const page = await openPage(browser, host.url, { allowConsoleErrors: true });
  const errors = [];
  page.on('console', (msg) => { if (msg.type() === 'error') errors.push(msg.text()); });
  const expectedOnce = ['first', 'wrapped', 'a]]>b', true];
  assert.deepEqual(await fire(page, [['PROBE1', 'x', 'Scripts']]), expectedOnce);
  assert.equal(await page.evaluate(() => window.ovDeclaredByResponse), 42);
  assert.deepEqual(await fire(page, [['PROBE1', 'x', 'Scripts']]), [...expectedOnce, ...expectedOnce]);
  assert.equal(errors.filter((text) => text.includes('planned script failure')).length, 2);
  assert.deepEqual(page.scriptErrors, []); // reported, never thrown out of the library
  await page.close();
});

test('a failed callback is reported and the next one still goes out', async () => {
  const page = await openPage(browser, host.url, { allowConsoleErrors: true });
  const errors = [];
  page.on('console', (msg) => { if (msg.type() === 'error') errors.push(msg.text()); });
  const log = await fire(page, [['PROBE1', 'x', 'Fail'], ['PROBE1', 'after', 'Echo']]);
  assert.deepEqual(log, ['PROBE1=after']);
  assert.ok(errors.some((text) => text.includes('PROBE1.DoOnAsyncFail failed on the server (500)')),
    errors.join('\n'));
  // The page's user sees it too, in the page's own notice.
  assert.match(await page.textContent('#ov-notice'), /PROBE1\.DoOnAsyncFail failed on the server/);
  await page.close();
});

test('SubmitClick posts the form after the pending callbacks and the page comes back', async () => {
  const context = await browser.newContext(); // a session of its own
  const page = await context.newPage();
  await page.goto(host.url);
  await Promise.all([
    page.waitForNavigation(),
    page.evaluate(() => {
      PROBE2Fire('queued', 'SlowEcho');
      return PROBE1Submit('posted', 'mapclick');
    }),
  ]);
  assert.equal(await page.textContent('#PROBE1_STATUS'), 'value=posted submits=mapclick:posted;');
  assert.equal(await page.textContent('#PROBE2_STATUS'), 'value=queued submits=');
  assert.equal(await page.evaluate(() => OVTest.started), 2); // the new page started afresh
  assert.match(page.url(), /\?page=[0-9a-f]{32}$/); // the same page (tab), shown again
  assert.ok(page.url().startsWith(host.url));
  await context.close();
});

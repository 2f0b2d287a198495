// Texts that need escapes, in a real browser: every control character, the line
// and paragraph separators and an address-like text travel in script strings of a
// callback's XML answer and arrive in the page's engine exactly as the server holds
// them; a marker click brings the title back to the server unchanged. The demo's
// info window shows a marker title holding markup as text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost } from './support/host.mjs';
import { withMapPage, callbacksSettled, mapState } from './support/maphost.mjs';

// The texts of the "texts" scenario.
const EVERY_CONTROL = 'ctl:' + Array.from({ length: 31 }, (_, i) => String.fromCharCode(i + 1)).join('')
  + '\x7f\u2028\u2029:end';
const ADDRESS = 'Rue de l\'\u00c9glise 12\x01, 75004 Paris \u2014 \u00ab\u00cele\u00bb "N-D" </script> C:\\ \u{1f5fa}\t|';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('control characters and an address reach the page intact through callbacks and come back', () =>
  withMapPage(browser, 'texts', async ({ page, waitForEvent }) => {
    // The model's marker is created by the first tiles-loaded callback's answer.
    await waitForEvent('OnAsyncDownloadFinish');
    await page.waitForFunction(() => allmarkers.length === 1);
    assert.equal(await page.evaluate(() => allmarkers[0].getTitle()), EVERY_CONTROL);

    // A callback whose answer re-titles it, adds the address marker and opens its info window.
    await page.evaluate(() => MAP1ExternalMapClick(48.85, 2.35, 1, 1));
    await waitForEvent('OnAsyncMapClick');
    await page.waitForFunction(() => allmarkers.length === 2);
    await callbacksSettled(page);
    const titles = (await mapState(page)).overlays.filter((o) => o.kind === 'marker').map((m) => m.title);
    assert.deepEqual(titles, ['again ' + EVERY_CONTROL, ADDRESS]);
    // The info window's HTML escaped the address (markup as text); HTML drops the \x01.
    const shown = await page.evaluate(() => document.querySelector('.leaflet-popup-content b')?.textContent);
    assert.equal(shown, ADDRESS.replace('\x01', ''));

    // And back: the bridge posts the title the browser holds.
    await page.evaluate(() => google.maps.event.trigger(allmarkers[0], 'click'));
    const click = await waitForEvent('OnAsyncMarkerClick');
    assert.equal(click.MarkerTitle, 'again ' + EVERY_CONTROL);
    await page.evaluate(() => google.maps.event.trigger(allmarkers[1], 'click'));
    const second = await waitForEvent('OnAsyncMarkerClick', (e) => e.IdMarker === 1);
    assert.equal(second.MarkerTitle, ADDRESS);
  }));

test('the demo shows a marker title holding markup as text in its info window', async () => {
  const host = await startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0']);
  const page = await openPage(browser, host.url.match(/http:\/\/\S+/)[0]);
  try {
    await page.waitForFunction(() => typeof allmarkers !== 'undefined' && allmarkers.length === 4);
    const title = '<img src=x onerror="window.pwned=1"><script>window.pwned=2</script>&amp;';
    await page.evaluate((t) => {
      allmarkers[0].setTitle(t);
      google.maps.event.trigger(allmarkers[0], 'click');
    }, title);
    await page.waitForFunction(() => document.querySelector('.leaflet-popup-content b'));
    const popup = await page.evaluate(() => {
      const content = document.querySelector('.leaflet-popup-content');
      return { bold: content.querySelector('b').textContent, elements: content.querySelectorAll('img, script').length };
    });
    assert.equal(popup.bold, title);
    assert.equal(popup.elements, 0);
    assert.equal(await page.evaluate(() => window.pwned), undefined);
    assert.deepEqual(page.scriptErrors, []);
  } finally {
    await page.close();
    await host.stop();
  }
});

#!/usr/bin/env node
// Browser benchmark: the callbacks one pan animation costs. On the maphost scenario
// "events" (every event assigned), five pans of 300 pixels (MAP1map.panBy, about
// fifteen animation frames each) one after the other; each pan's callbacks are
// counted from its start until every callback has been answered, those of the
// map-centre change apart. Prints the median counts.
//   node apps/bench/browser-pan.mjs [--json FILE]
import { writeFileSync } from 'node:fs';
import { launchBrowser } from '../../tests/browser/support/chromium.mjs';
import { withMapPage, callbacksSettled } from '../../tests/browser/support/maphost.mjs';

const PANS = 5;
const jsonAt = process.argv.indexOf('--json');
const JSON_FILE = jsonAt > 0 ? process.argv[jsonAt + 1] : '';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await launchBrowser();
try {
  const centre = [], all = [];
  await withMapPage(browser, 'events', async ({ page, waitForEvent }) => {
    await waitForEvent('OnAsyncDownloadFinish');
    let sent = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/callback')) sent.push(new URLSearchParams(request.postData()).get('ov-callback'));
    });
    for (let pan = 0; pan < PANS; ++pan) {
      await callbacksSettled(page);
      sent = [];
      await page.evaluate(() => new Promise((resolve) => {
        google.maps.event.addListenerOnce(MAP1map, 'idle', resolve);
        MAP1map.panBy(300, 0);
      }));
      await page.waitForTimeout(100);
      await callbacksSettled(page);
      centre.push(sent.filter((name) => name === 'MAP1.DoOnAsyncMapCenterChange').length);
      all.push(sent.length);
    }
  });
  console.log(`callbacks per pan animation (median of ${PANS}): ${median(centre)} map-centre changes, ` +
              `${median(all)} in all (each pan: ${centre.join(', ')} centre / ${all.join(', ')} all)`);
  if (JSON_FILE) writeFileSync(JSON_FILE, JSON.stringify({ pans: PANS, centre: median(centre), all: median(all) }));
} finally {
  await browser.close();
}

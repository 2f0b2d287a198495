#!/usr/bin/env node
// Browser benchmark of the point layer, in one headless-Chromium run, with the
// maphost scenario "points-dense" (200,000 points over Paris and France, a 10-pixel
// cluster radius, the layer's limit of 1,500 elements per answer):
//   answer to frame   the first viewport's answer (1,500 elements added to an empty
//                     page): from the answer's last byte to the end of the frame that
//                     draws them; median of ORVISTA_BENCH_RUNS page loads (default 3);
//   panning           at zoom 7, 16 pans of 200 pixels across France, each waiting
//                     for its answer: the longest task the page ran meanwhile (long
//                     tasks are those over 50 ms), the longest update applied and
//                     the longest canvas redraw.
// Run from the repository root after a release build:
//   node apps/bench/browser-points.mjs [--json FILE]
import { writeFileSync } from 'node:fs';
import { launchBrowser } from '../../tests/browser/support/chromium.mjs';
import { startHost } from '../../tests/browser/support/host.mjs';
import { mapHostExecutable } from '../../tests/browser/support/maphost.mjs';

const RUNS = Number(process.env.ORVISTA_BENCH_RUNS ?? 3);
const jsonAt = process.argv.indexOf('--json');
const JSON_FILE = jsonAt > 0 ? process.argv[jsonAt + 1] : '';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Installed before the page's scripts: long tasks, and the time each update takes.
function instrument() {
  window.__longest = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__longest = Math.max(window.__longest, entry.duration);
  }).observe({ type: 'longtask', buffered: true });
  window.__maxUpdate = 0;
  const wrap = () => {
    if (!window.OVPointLayers) return setTimeout(wrap, 0);
    const update = window.OVPointLayers.update;
    window.OVPointLayers.update = function () {
      const start = performance.now();
      update.apply(this, arguments);
      window.__maxUpdate = Math.max(window.__maxUpdate, performance.now() - start);
    };
  };
  wrap();
}

const settled = (page) => page.evaluate(() => window.OVHost.idle());

async function firstAnswer(browser) {
  const host = await startHost(mapHostExecutable(), ['--scenario', 'points-dense', '--port', '0']);
  const page = await browser.newPage();
  try {
    await page.addInitScript(instrument);
    await page.goto(host.url);
    await page.waitForFunction(() => {
      const s = window.OVPointLayers && OVPointLayers.state('MAP1');
      return s && s.layers[0].number > 0 && s.lastFrameAt >= s.lastUpdateAt;
    }, null, { timeout: 60000 });
    return await page.evaluate(() => {
      const s = OVPointLayers.state('MAP1');
      const answer = performance.getEntriesByType('resource').filter((e) => e.name.endsWith('/callback'))
        .reduce((a, b) => (b.decodedBodySize > a.decodedBodySize ? b : a));
      return { ms: s.lastFrameAt - answer.responseEnd, elements: s.layers[0].elements.length,
               bytes: answer.decodedBodySize, wire: answer.encodedBodySize, draw: s.lastDrawMs };
    });
  } finally {
    await page.close();
    await host.stop();
  }
}

async function panning(browser) {
  const host = await startHost(mapHostExecutable(), ['--scenario', 'points-dense', '--port', '0']);
  const page = await browser.newPage();
  try {
    await page.addInitScript(instrument);
    await page.goto(host.url);
    await page.waitForFunction(() => window.OVPointLayers && OVPointLayers.state('MAP1')?.layers[0].number > 0);
    await page.evaluate(() => { MAP1map.setCenter(new google.maps.LatLng(46.5, -1.5)); MAP1map.setZoom(7); });
    await settled(page);
    let maxDraw = 0, elements = 0;
    await page.evaluate(() => { window.__longest = 0; window.__maxUpdate = 0; });
    for (let step = 0; step < 16; ++step) {
      const views = await page.evaluate(() => OVPointLayers.state('MAP1').views);
      await page.evaluate((s) => MAP1map.panBy(200, s % 2 ? 30 : -30), step);
      await page.waitForFunction((n) => OVPointLayers.state('MAP1').views > n, views);
      await settled(page);
      const s = await page.evaluate(() => {
        const st = OVPointLayers.state('MAP1');
        return { draw: st.lastDrawMs, elements: st.layers[0].elements.length };
      });
      maxDraw = Math.max(maxDraw, s.draw);
      elements = Math.max(elements, s.elements);
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
    return { ...(await page.evaluate(() => ({ longest: window.__longest, update: window.__maxUpdate }))),
             draw: maxDraw, elements };
  } finally {
    await page.close();
    await host.stop();
  }
}

const browser = await launchBrowser();
try {
  const runs = [];
  for (let run = 0; run < RUNS; ++run) runs.push(await firstAnswer(browser));
  const first = runs[0];
  console.log(`answer to frame: ${median(runs.map((r) => r.ms)).toFixed(1)} ms median of ${RUNS} ` +
              `(${first.elements} elements, ${first.bytes} bytes, ${first.wire} on the wire; ` +
              `canvas redraw ${median(runs.map((r) => r.draw)).toFixed(1)} ms); target 50 ms`);
  const pan = await panning(browser);
  console.log(`panning at zoom 7: longest task ${pan.longest > 0 ? pan.longest.toFixed(0) + ' ms' : 'none over 50 ms'}, ` +
              `longest update ${pan.update.toFixed(1)} ms, longest redraw ${pan.draw.toFixed(1)} ms ` +
              `(up to ${pan.elements} elements held)`);
  if (JSON_FILE) {
    writeFileSync(JSON_FILE, JSON.stringify({ answerToFrameMs: median(runs.map((r) => r.ms)), runs: RUNS,
                                              elements: first.elements, ...pan }));
  }
} finally {
  await browser.close();
}

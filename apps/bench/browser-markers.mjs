#!/usr/bin/env node
// Browser benchmark: many markers in one callback answer, in one headless-Chromium run.
//
// For 1,000 / 10,000 / 100,000 markers (the maphost scenarios "markers-bench-N": a grid
// of 100 columns, every tenth marker with a label text, the view on the first 10,000)
// it times, in the same browser:
//   orvista   the map's first tiles-loaded callback, whose answer creates every
//             marker: from the answer's last byte to the frame that shows them
//             (the frame after the marker canvas drew them and the labels were
//             placed);
//   circles   plain Leaflet canvas circle markers at the same points: from the start
//             of their creation to the frame after the one that drew them;
//   cluster   Leaflet.markercluster with plain L.marker at the same points, likewise;
// and the answer's size: as sent (the body), as it travelled (the transfer), and the
// body gzip-compressed here (level 6). Ratios are orvista / circles and orvista /
// cluster. Each figure is the median of ORVISTA_BENCH_RUNS runs (default 3).
//
// Run from the repository root after a release build:
//   node apps/bench/browser-markers.mjs [--json FILE]
// --json writes each count's medians and ratios into FILE as well.
import { writeFileSync } from 'node:fs';
import zlib from 'node:zlib';
import { launchBrowser } from '../../tests/browser/support/chromium.mjs';
import { startHost } from '../../tests/browser/support/host.mjs';
import { mapHostExecutable } from '../../tests/browser/support/maphost.mjs';
import { startStaticServer, defaultMounts } from '../../tests/browser/support/static-server.mjs';

const COUNTS = (process.env.ORVISTA_BENCH_COUNTS ?? '1000,10000,100000').split(',').map(Number);
const RUNS = Number(process.env.ORVISTA_BENCH_RUNS ?? 3);
const TIMEOUT = 300000;
const jsonAt = process.argv.indexOf('--json');
const JSON_FILE = jsonAt > 0 ? process.argv[jsonAt + 1] : '';

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// Installed before the page's scripts: the clock stops at the frame that shows the
// markers, as for Leaflet below. That is the animation frame after the one in which
// the marker canvas drew its markers (a redraw that drew images after count markers
// existed) and every label with a text within the view was placed; its start is
// "first frame".
function watchFirstFrame(count) {
  window.__firstFrame = null;
  let drewMarkers = false;
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (...args) {
    if (!drewMarkers && typeof allmarkers !== 'undefined' && allmarkers.length >= count &&
        this.canvas.classList.contains('orvista-marker-canvas')) drewMarkers = true;
    return draw.apply(this, args);
  };
  // Every label with a text within the view is on the page and placed.
  const labelsPlaced = () => {
    const view = MAP1map.getBounds();
    return alllabels.every((label) => !label.get('text') || !view.contains(label.get('position')) ||
      (label.div_.parentNode !== null && label.div_.style.display === 'block'));
  };
  const tick = () => {
    if (drewMarkers && labelsPlaced()) {
      requestAnimationFrame(() => { window.__firstFrame = performance.now(); });
      return;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

async function timeOrvista(browser, count) {
  const host = await startHost(mapHostExecutable(), ['--scenario', `markers-bench-${count}`, '--port', '0']);
  const page = await browser.newPage();
  try {
    let body = null;
    page.on('response', async (response) => {
      if (!response.url().endsWith('/callback')) return;
      const bytes = await response.body().catch(() => null);
      if (bytes && (!body || bytes.length > body.length)) body = bytes;
    });
    await page.addInitScript(watchFirstFrame, count);
    await page.goto(host.url);
    await page.waitForFunction(() => window.__firstFrame !== null, null, { timeout: TIMEOUT, polling: 100 });
    const timing = await page.evaluate(() => {
      const calls = performance.getEntriesByType('resource').filter((e) => e.name.endsWith('/callback'));
      const answer = calls.reduce((a, b) => (b.decodedBodySize > a.decodedBodySize ? b : a));
      return { ms: window.__firstFrame - answer.responseEnd, body: answer.decodedBodySize, wire: answer.encodedBodySize };
    });
    for (let i = 0; i < 100 && body === null; ++i) await new Promise((resolve) => setTimeout(resolve, 20));
    timing.gzip = body ? zlib.gzipSync(body, { level: 6 }).length : NaN;
    return timing;
  } finally {
    await page.close();
    await host.stop();
  }
}

// The same grid of points as the maphost scenario.
function points(count) {
  const out = [];
  for (let i = 0; i < count; ++i) out.push([48.80 + Math.floor(i / 100) * 0.001, 2.24 + (i % 100) * 0.0015]);
  return out;
}

async function timeLeaflet(browser, staticUrl, count, kind) {
  const page = await browser.newPage();
  try {
    const cluster = kind === 'cluster';
    await page.setContent(`<!doctype html><html><head>
      <link rel="stylesheet" href="${staticUrl}/leaflet/leaflet.css">
      ${cluster ? `<link rel="stylesheet" href="${staticUrl}/leaflet/MarkerCluster.css">
      <link rel="stylesheet" href="${staticUrl}/leaflet/MarkerCluster.Default.css">` : ''}
      <script src="${staticUrl}/leaflet/leaflet.js"></script>
      ${cluster ? `<script src="${staticUrl}/leaflet/leaflet.markercluster.js"></script>` : ''}
      </head><body style="margin:0"><div id="m" style="width:800px;height:600px"></div></body></html>`);
    return await page.evaluate(([pts, useCluster]) => new Promise((resolve) => {
      const map = L.map('m', { zoomAnimation: false, fadeAnimation: false, maxZoom: 21 }).setView([48.85, 2.31425], 12);
      requestAnimationFrame(() => setTimeout(() => {
        const start = performance.now();
        if (useCluster) {
          const group = L.markerClusterGroup({ chunkedLoading: false });
          group.addLayers(pts.map((p) => L.marker(p)));
          map.addLayer(group);
        } else {
          const renderer = L.canvas();
          for (const p of pts) L.circleMarker(p, { renderer, radius: 5 }).addTo(map);
        }
        requestAnimationFrame(() => requestAnimationFrame(() => resolve({ ms: performance.now() - start })));
      }, 0));
    }), [points(count), cluster]);
  } finally {
    await page.close();
  }
}

const browser = await launchBrowser();
const statics = await startStaticServer(defaultMounts());
try {
  const results = [];
  console.log(`markers  orvista ms  circles ms  cluster ms  orvista/circles  orvista/cluster  answer bytes  on the wire  gzipped`);
  for (const count of COUNTS) {
    const runs = { orvista: [], circles: [], cluster: [] };
    let sizes = null;
    for (let run = 0; run < RUNS; ++run) {
      const o = await timeOrvista(browser, count);
      runs.orvista.push(o.ms);
      sizes = o;
      runs.circles.push((await timeLeaflet(browser, statics.url, count, 'circles')).ms);
      runs.cluster.push((await timeLeaflet(browser, statics.url, count, 'cluster')).ms);
    }
    const [o, c, k] = [median(runs.orvista), median(runs.circles), median(runs.cluster)];
    console.log(`${String(count).padStart(7)}  ${o.toFixed(0).padStart(10)}  ${c.toFixed(0).padStart(10)}  ` +
      `${k.toFixed(0).padStart(10)}  ${(o / c).toFixed(2).padStart(15)}  ${(o / k).toFixed(2).padStart(15)}  ` +
      `${String(sizes.body).padStart(12)}  ${String(sizes.wire).padStart(11)}  ${String(sizes.gzip).padStart(7)}`);
    results.push({ count, orvistaMs: o, circlesMs: c, clusterMs: k, answerBytes: sizes.body, wireBytes: sizes.wire });
  }
  if (JSON_FILE) writeFileSync(JSON_FILE, JSON.stringify({ runs: RUNS, results }));
} finally {
  await statics.close?.();
  await browser.close();
}

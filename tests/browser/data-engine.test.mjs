// The engine's data layer drawing on its own (a static page, the server's calls
// made by the test): which pointer positions hit which feature (inside a ring but
// not in its hole, beside a line, on a pin), a feature across the antimeridian
// drawn whole on the copy of the world in view, and what a click and the pointer
// send to the server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { startStaticServer, defaultMounts } from './support/static-server.mjs';

let browser, server;
const STYLE = (fill, marker = 0) => [fill, 1, '#000000', 1, 2, marker, 8, 1];

before(async () => {
  server = await startStaticServer({
    ...defaultMounts(),
    '/gen/data.html': (req, res) => {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(`<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>
<body style="margin:0"><div id="m" style="width:800px;height:600px"></div>
<script src="/maps/api/js"></script><script>
  window.sent = [];
  window.processAjaxEvent = function (event, client, name, async, params) { sent.push({ name: name, params: params }); };
  window.m = new google.maps.Map(document.getElementById('m'), { center: { lat: 0, lng: 0 }, zoom: 6 });
  OVDataLayers.attach(m, 'MAP1', {}, [{ styles: ${JSON.stringify([STYLE('#FF0000'), STYLE('#0000FF', 1)])},
    hover: null, tooltips: 0 }], [], { click: 1, enter: 1, exit: 0 });
</script></body></html>`);
    },
  });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Features in the update's form, quantum 1 (millionths of a degree, deltas).
const ring = (points) => [2, points.length, ...points.flatMap(([lat, lng], i) =>
  i === 0 ? [lat * 1e6, lng * 1e6] : [(lat - points[i - 1][0]) * 1e6, (lng - points[i - 1][1]) * 1e6])];
const FEATURES = [
  // 1: a square of 4 degrees with a hole of 2 around the centre.
  1, 0, 2, ...ring([[-2, -2], [-2, 2], [2, 2], [2, -2]]), ...ring([[-1, -1], [-1, 1], [1, 1], [1, -1]]).map((v, i) => i === 0 ? 3 : v),
  // 2: a line along 5 degrees north.
  2, 0, 1, 1, 2, 5e6, -3e6, 0, 6e6,
  // 3: a pin at 5 degrees south.
  3, 1, 1, 0, 1, -5e6, 0,
];

async function openData() {
  const page = await openPage(browser, `${server.url}/gen/data.html`);
  await page.waitForFunction(() => window.sent.length > 0); // the first viewport report
  await page.evaluate((features) => {
    OVDataLayers.update('MAP1', 0, 1, 6, 1, 1, [], features, []);
    OVDataLayers.done('MAP1');
  }, FEATURES);
  await page.waitForFunction(() => { const s = OVDataLayers.state('MAP1'); return s.lastFrameAt >= s.lastUpdateAt; });
  return page;
}

// The container pixel of a position at zoom 6 around (0, 0).
function pixel(lat, lng) {
  const world = 256 * 2 ** 6, s = Math.sin((lat * Math.PI) / 180);
  return { x: 400 + (lng / 360) * world, y: 300 - (Math.log((1 + s) / (1 - s)) / (4 * Math.PI)) * world };
}

test('clicks hit the ring but not its hole, the line beside it, the pin above its tip', async () => {
  const page = await openData();
  const cases = [
    [1.5, 0, '1', 'inside the ring, outside the hole'],
    [0, 0, null, 'in the hole'],
    [5.05, 0, '2', 'just beside the line'],
    [6, 0, null, 'well away from the line'],
    [-4.9, 0, '3', 'on the pin, above its tip'],
    [-5.5, 0, null, 'below the pin\'s tip'],
  ];
  for (const [lat, lng, key, what] of cases) {
    const at = pixel(lat, lng);
    const before = await page.evaluate(() => sent.length);
    await page.mouse.click(at.x, at.y);
    await page.waitForTimeout(50);
    const clicks = (await page.evaluate((n) => sent.slice(n), before))
      .filter((s) => s.name === 'MAP1.DoOnAsyncDataFeatureClick');
    assert.deepEqual(clicks.map((c) => c.params.DataFeature), key ? [key] : [], what);
    if (key) {
      assert.equal(clicks[0].params.DataLayer, '0');
      assert.ok(Math.abs(Number(clicks[0].params.DataLatitude) - lat) < 0.05, `${what}: latitude`);
    }
  }
  const entered = await page.evaluate(() => sent.filter((s) => s.name.endsWith('MouseEnter')).length);
  assert.ok(entered >= 3, 'the pointer entering features is sent');
  assert.equal(await page.evaluate(() => sent.filter((s) => s.name.endsWith('MouseExit')).length), 0,
    'leaving is not sent when the server does not listen');
  assert.deepEqual(page.scriptErrors, []);
  await page.close();
});

test('a feature just past the antimeridian is drawn on the copy of the world in view', async () => {
  const page = await openData();
  await page.evaluate(() => {
    m.setCenter({ lat: 0, lng: 179 });
    // From 179.5 west to 178 west, seen from 179 east.
    OVDataLayers.update('MAP1', 0, 2, 6, 0, 1, [], [9, 0, 1, 2, 4, -1e6, -179.5e6, 0, 1.5e6, 2e6, 0, 0, -1.5e6], []);
  });
  await page.waitForFunction(() => { const s = OVDataLayers.state('MAP1'); return s.lastFrameAt >= s.lastUpdateAt; });
  const colourAt = (x, y) => page.evaluate(([px, py]) => {
    const c = document.querySelector('canvas.orvista-data-layer'), r = c.width / c.clientWidth;
    return Array.from(c.getContext('2d').getImageData(px * r, py * r, 1, 1).data);
  }, [x, y]);
  const world = 256 * 64;
  // -179.25 and -178.25 lie 1.75 and 2.75 degrees east of the centre at 179.
  for (const east of [1.75, 2.75])
    assert.deepEqual((await colourAt(400 + (east / 360) * world, 300)).slice(0, 3), [255, 0, 0], `${east} east`);
  assert.equal((await colourAt(400 - (1.75 / 360) * world, 300))[3], 0, 'nothing on the far copy west of it');
  assert.deepEqual(page.scriptErrors, []);
  await page.close();
});

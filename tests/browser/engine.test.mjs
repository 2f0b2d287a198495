// End-to-end tests of the local maps engine (web/maps/) in headless Chromium.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { startStaticServer, defaultMounts, leafletDir, webFolders } from './support/static-server.mjs';

const TILE_PNG = readFileSync(path.join(leafletDir, 'images/marker-icon.png'));
const CENTER = { lat: 48.85904, lng: 2.294297 };
const MAP_W = 800;
const MAP_H = 600;

let browser;
let server;

function htmlPage(body) {
  return (req, res) => {
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    res.end(`<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>
<div id="m" style="width:400px;height:300px"></div>${body}</body></html>`);
  };
}

const MAKE_MAP = `window.tiles = 0;
  window.makeMap = function () {
    window.m = new google.maps.Map(document.getElementById('m'), { center: { lat: 10, lng: 20 }, zoom: 5 });
    google.maps.event.addListener(m, 'tilesloaded', function () { tiles++; });
  };`;

before(async () => {
  server = await startStaticServer({
    ...defaultMounts(),
    '/tiles/': (req, res) => {
      res.writeHead(200, { 'content-type': 'image/png', 'content-length': TILE_PNG.length });
      res.end(TILE_PNG);
    },
    '/prefix/leaflet/': leafletDir,
    '/prefix/': webFolders(),
    '/gen/prefixed.html': htmlPage(`<script src="/prefix/maps/api/js?libraries=weather"></script>
<script>${MAKE_MAP} makeMap();</script>`),
    '/gen/dynamic.html': htmlPage(`<script>${MAKE_MAP}
  window.addEventListener('load', function () {
    var s = document.createElement('script');
    s.src = '/maps/api/js?callback=makeMap';
    document.body.appendChild(s);
  });</script>`),
    '/gen/part-missing.html': htmlPage(`<script src="/leaflet/leaflet.min.js"></script>
<script src="/maps/engine/core.js"></script><script src="/maps/engine/marker.js"></script>`),
    '/gen/tiles-param.html': htmlPage(`<script src="/maps/api/js?tiles=${encodeURIComponent('/tiles/{z}/{x}/{y}.png')}"></script>
<script>${MAKE_MAP} makeMap();</script>`),
    '/gen/tiles-global.html': htmlPage(`<script>window.ORVISTA_TILE_URL = '/tiles/{z}/{x}/{y}.png?global';</script>
<script src="/maps/api/js"></script><script>${MAKE_MAP} makeMap();</script>`),
  });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Web Mercator pixel coordinates at a zoom level (256-pixel world at zoom 0).
function project({ lat, lng }, zoom) {
  const size = 256 * 2 ** zoom;
  const siny = Math.sin((lat * Math.PI) / 180);
  return { x: ((lng + 180) / 360) * size, y: (0.5 - Math.log((1 + siny) / (1 - siny)) / (4 * Math.PI)) * size };
}
function unproject({ x, y }, zoom) {
  const size = 256 * 2 ** zoom;
  const n = Math.PI - (2 * Math.PI * y) / size;
  return { lng: (x / size) * 360 - 180, lat: (180 / Math.PI) * Math.atan(Math.sinh(n)) };
}
// The place under a pixel of the 800 x 600 test map centred on `center`.
function latLngAt(px, center, zoom) {
  const c = project(center, zoom);
  return unproject({ x: c.x + px.x - MAP_W / 2, y: c.y + px.y - MAP_H / 2 }, zoom);
}
function assertNear(actual, expected, zoom, pixels, message) {
  const a = project(actual, zoom);
  const e = project(expected, zoom);
  assert.ok(Math.abs(a.x - e.x) <= pixels && Math.abs(a.y - e.y) <= pixels,
    `${message}: ${JSON.stringify(actual)} is not within ${pixels}px of ${JSON.stringify(expected)}`);
}

async function openEngine() {
  const page = await openPage(browser, `${server.url}/pages/engine.html`);
  await page.waitForFunction(() => window.MAP1map && eventsOf('map', 'tilesloaded').length > 0);
  return page;
}
const snapshot = (page) => page.evaluate(() => google.maps.__engine.snapshot('MAP1map'));
const flush = (page) => page.evaluate(() => google.maps.__engine.flush());
const count = (page, source, name) => page.evaluate(([s, n]) => eventsOf(s, n).length, [source, name]);
function noScriptErrors(page) {
  assert.deepEqual(page.scriptErrors, []);
}

describe('loader', () => {
  test('makes google.maps usable by the next inline script and keeps its query', async () => {
    const before = server.requests.length;
    const page = await openEngine();
    assert.equal(await page.evaluate(() => window.apiReadyInNextScript), true);
    const loader = await page.evaluate(() => google.maps.__engine.loader);
    assert.equal(loader.language, 'de');
    assert.deepEqual(loader.libraries, ['panoramio', 'weather']);
    const fetched = server.requests.slice(before);
    for (const asset of ['/leaflet/leaflet.min.js', '/leaflet/leaflet.css', '/maps/engine/core.js', '/maps/engine/handle.js', '/maps/engine.css']) {
      assert.ok(fetched.includes(asset), `${asset} was not loaded`);
    }
    noScriptErrors(page);
    await page.close();
  });

  for (const [name, url, prefix] of [
    ['under a path prefix', '/gen/prefixed.html', '/prefix/'],
    ['inserted after load, with a callback', '/gen/dynamic.html', '/'],
  ]) {
    test(`loads its parts ${name}`, async () => {
      const before = server.requests.length;
      const page = await openPage(browser, server.url + url);
      await page.waitForFunction(() => window.tiles === 1);
      const fetched = server.requests.slice(before);
      assert.ok(fetched.includes(`${prefix}maps/engine/core.js`) && fetched.includes(`${prefix}maps/engine/handle.js`));
      assert.ok(fetched.includes(`${prefix}leaflet/leaflet.min.js`));
      assert.equal(await page.evaluate(() => document.querySelectorAll('#m .leaflet-tile').length > 0), true);
      noScriptErrors(page);
      await page.close();
    });
  }

  test('a part whose predecessors are missing stops its load and names what it needs', async () => {
    const page = await openPage(browser, server.url + '/gen/part-missing.html');
    await page.waitForLoadState('load');
    assert.equal(page.scriptErrors.length, 1, page.scriptErrors.join('\n'));
    assert.match(page.scriptErrors[0],
      /^pageerror: Orvista maps engine: marker needs "\w+", which no part before it provides \(.*maps\/api\/js\)$/);
    // Nothing of the part went through, and after the load a missing name reads as
    // undefined again (the parts' late bindings).
    assert.deepEqual(await page.evaluate(() => [typeof google.maps.Marker, google.maps.__modules.noSuchName]),
      ['undefined', undefined]);
    await page.close();
  });
});

describe('map', () => {
  test('fires tilesloaded once, after the constructor returned, and reports its state', async () => {
    const page = await openEngine();
    await page.waitForTimeout(300);
    await flush(page);
    assert.equal(await page.evaluate(() => window.tilesloadedBeforeListener), 0);
    assert.equal(await count(page, 'map', 'tilesloaded'), 1);
    assert.ok((await count(page, 'map', 'idle')) >= 1);
    assert.equal(await page.evaluate(() => !!streetviewPanorama && streetviewPanorama === MAP1map.getStreetView()), true);

    const s = await snapshot(page);
    assert.deepEqual(s.center, CENTER);
    assert.equal(s.zoom, 10);
    assert.equal(s.mapTypeId, 'roadmap');
    assert.equal(s.tilesLoaded, 1);
    assert.equal(s.container, 'MAP1map');
    assert.equal(s.options.keyboardShortcuts, true);
    assert.equal(s.options.disableDoubleClickZoom, false);
    assert.deepEqual(s.controls.zoomControl, { visible: true, position: 'TOP_LEFT', style: 'DEFAULT' });
    assert.deepEqual(s.controls.overviewMapControl, { visible: true, opened: false });
    assert.equal(s.controls.panControl.visible, false);
    assert.ok(s.bounds.north > CENTER.lat && s.bounds.south < CENTER.lat && s.bounds.east > CENTER.lng && s.bounds.west < CENTER.lng);

    const dom = await page.evaluate(() => ({
      zoom: !!document.querySelector('#MAP1map .leaflet-top.leaflet-left .leaflet-control-zoom'),
      scale: !!document.querySelector('#MAP1map .leaflet-bottom.leaflet-left .leaflet-control-scale'),
      mapType: !!document.querySelector('#MAP1map .leaflet-top.leaflet-right .orvista-maptype-control'),
    }));
    assert.deepEqual(dom, { zoom: true, scale: true, mapType: true });
    noScriptErrors(page);
    await page.close();
  });

  test('a real click reports the pointer as latLng, pixel and client coordinates', async () => {
    const page = await openEngine();
    for (const point of [{ x: 400, y: 300 }, { x: 650, y: 120 }, { x: 30, y: 580 }]) {
      await page.mouse.click(point.x, point.y);
      const click = await page.evaluate(() => eventsOf('map', 'click').at(-1));
      assert.deepEqual({ x: click.x, y: click.y }, point);
      assert.deepEqual({ x: click.clientX, y: click.clientY }, point);
      assertNear(click, latLngAt(point, CENTER, 10), 10, 1, `click at ${point.x},${point.y}`);
    }
    assert.equal(await count(page, 'map', 'click'), 3);

    // Entering the map from outside, moving over it and leaving it again.
    await page.mouse.move(900, 300);
    const mark = await page.evaluate(() => events.length);
    await page.mouse.move(700, 300, { steps: 4 });
    await page.mouse.move(900, 300, { steps: 4 });
    const hover = await page.evaluate((from) => events.slice(from).filter((e) => e.source === 'map' && /^mouse/.test(e.name)), mark);
    const names = hover.map((e) => e.name).filter((n, i, all) => n !== all[i - 1]);
    assert.deepEqual(names, ['mouseover', 'mousemove', 'mouseout']);
    const move = hover.find((e) => e.name === 'mousemove');
    assertNear(move, latLngAt({ x: move.x, y: move.y }, CENTER, 10), 10, 1, 'mouse move');
    noScriptErrors(page);
    await page.close();
  });

  test('a right click gives rightclick; a double click zooms in once unless disabled', async () => {
    const page = await openEngine();
    await page.mouse.click(200, 200, { button: 'right' });
    const right = await page.evaluate(() => eventsOf('map', 'rightclick'));
    assert.equal(right.length, 1);
    assertNear(right[0], latLngAt({ x: 200, y: 200 }, CENTER, 10), 10, 1, 'right click');

    await page.mouse.dblclick(400, 300);
    await flush(page);
    assert.equal(await count(page, 'map', 'dblclick'), 1);
    assert.deepEqual(await page.evaluate(() => eventsOf('map', 'zoom_changed').map((e) => e.zoom)), [11]);

    await page.evaluate(() => MAP1map.setOptions({ disableDoubleClickZoom: true }));
    await page.mouse.dblclick(400, 300);
    await flush(page);
    assert.equal(await count(page, 'map', 'dblclick'), 2);
    assert.equal(await page.evaluate(() => MAP1map.getZoom()), 11);
    assert.equal(await count(page, 'map', 'zoom_changed'), 1);
    noScriptErrors(page);
    await page.close();
  });

  test('setZoom fires zoom_changed once per change and none for the current level', async () => {
    const page = await openEngine();
    const run = (script) => page.evaluate((s) => {
      const before = eventsOf('map', 'zoom_changed').length;
      // eslint-disable-next-line no-eval
      (0, eval)(s);
      return eventsOf('map', 'zoom_changed').slice(before).map((e) => e.zoom);
    }, script);
    assert.deepEqual(await run('MAP1map.setZoom(12)'), [12]);
    assert.deepEqual(await run('MAP1map.setZoom(12)'), []);
    assert.deepEqual(await run('MAP1map.setZoom(parseFloat("13"))'), [13]);
    const s = await snapshot(page);
    assert.equal(s.zoom, 13);
    assert.deepEqual(s.center, CENTER);
    assert.ok(s.bounds.east - s.bounds.west < (360 * MAP_W) / (256 * 2 ** 12), 'bounds follow the zoom');
    assert.equal(await count(page, 'map', 'center_changed'), 0);
    noScriptErrors(page);
    await page.close();
  });

  test('dragging the map reports dragstart, drag and dragend with the pointer and moves the centre', async () => {
    const page = await openEngine();
    await page.mouse.move(400, 300);
    await page.mouse.down();
    await page.mouse.move(350, 275, { steps: 5 });
    await page.mouse.move(300, 250, { steps: 5 });
    await page.mouse.up();
    await page.waitForFunction(() => eventsOf('map', 'idle').length > 1);
    const names = await page.evaluate(() => events.filter((e) => e.source === 'map' && /^drag/.test(e.name)).map((e) => e.name));
    assert.equal(names[0], 'dragstart');
    assert.equal(names.at(-1), 'dragend');
    assert.ok(names.filter((n) => n === 'drag').length >= 2);
    const end = await page.evaluate(() => eventsOf('map', 'dragend')[0]);
    assert.deepEqual({ x: end.clientX, y: end.clientY }, { x: 300, y: 250 });
    assert.ok((await count(page, 'map', 'center_changed')) >= 1);
    const s = await snapshot(page);
    // Inertia may carry the map a little further in the drag's direction.
    const moved = { x: project(s.center, 10).x - project(CENTER, 10).x, y: project(s.center, 10).y - project(CENTER, 10).y };
    assert.ok(moved.x >= 99 && moved.y >= 49 && Math.abs(moved.x / moved.y - 2) < 0.2, `centre moved by ${JSON.stringify(moved)}`);
    noScriptErrors(page);
    await page.close();
  });

  test('map type, interaction options and controls follow setMapTypeId and setOptions', async () => {
    const page = await openEngine();
    await page.evaluate(() => MAP1map.setMapTypeId(google.maps.MapTypeId.SATELLITE));
    await page.click('#MAP1map .orvista-maptype-control button[data-maptype="terrain"]');
    assert.deepEqual(await page.evaluate(() => [eventsOf('map', 'maptypeid_changed').length, MAP1map.getMapTypeId(),
      document.getElementById('MAP1map').getAttribute('data-orvista-maptype')]), [2, 'terrain', 'terrain']);

    await page.evaluate(() => MAP1map.setOptions({
      draggable: false, scrollwheel: false, zoomControlOptions: { position: google.maps.ControlPosition.BOTTOM_RIGHT },
      scaleControl: false,
    }));
    const s = await snapshot(page);
    assert.equal(s.options.draggable, false);
    assert.equal(s.options.scrollwheel, false);
    assert.equal(s.controls.zoomControl.position, 'BOTTOM_RIGHT');
    assert.equal(s.controls.scaleControl.visible, false);
    assert.deepEqual(await page.evaluate(() => ({
      zoomMoved: !!document.querySelector('#MAP1map .leaflet-bottom.leaflet-right .leaflet-control-zoom'),
      scale: !!document.querySelector('#MAP1map .leaflet-control-scale'),
    })), { zoomMoved: true, scale: false });

    // With dragging off, a drag does not move the map.
    await page.mouse.move(400, 300);
    await page.mouse.down();
    await page.mouse.move(300, 200, { steps: 5 });
    await page.mouse.up();
    assert.deepEqual((await snapshot(page)).center, CENTER);
    noScriptErrors(page);
    await page.close();
  });
});

describe('markers and labels', () => {
  // Container pixel of a marker position, from the engine's own projection.
  const markerPixel = (page, i) => page.evaluate((index) => {
    const p = alllabels[index].getProjection().fromLatLngToContainerPixel(allmarkers[index].getPosition());
    return { x: p.x, y: p.y };
  }, i);

  test('a real click on a marker reaches the marker and not the map', async () => {
    const page = await openEngine();
    await page.evaluate(() => createMarker('48.87', '2.33', 'Tour "A"', false, 'A label'));
    await flush(page);
    const px = await markerPixel(page, 0);
    // Drawn on the canvas, the marker shows its DOM element (and tooltip) under the pointer.
    assert.equal(await page.evaluate(() => document.querySelector('#MAP1map .orvista-marker')), null);
    await page.mouse.move(px.x, px.y - 20);
    assert.equal(await page.evaluate(() => document.querySelector('#MAP1map .orvista-marker').title), 'Tour "A"');
    await page.mouse.click(px.x, px.y - 20);
    const clicks = await page.evaluate(() => eventsOf('marker0', 'click'));
    assert.equal(clicks.length, 1);
    assert.deepEqual({ lat: clicks[0].lat, lng: clicks[0].lng }, { lat: 48.87, lng: 2.33 });
    assert.equal(await count(page, 'map', 'click'), 0);
    await page.mouse.click(px.x, px.y - 20, { button: 'right' });
    assert.equal(await count(page, 'marker0', 'rightclick'), 1);
    assert.equal(await count(page, 'map', 'rightclick'), 0);
    noScriptErrors(page);
    await page.close();
  });

  test('dragging a draggable marker moves it, reports the new position and its bound label follows', async () => {
    const page = await openEngine();
    await page.evaluate(() => createMarker('48.85904', '2.294297', 'drag me', true, 'Label text'));
    await flush(page);
    const labelBox = () => page.evaluate(() => {
      const d = document.querySelector('.orvista-pane-overlayLayer .test-label');
      return { left: parseFloat(d.style.left), top: parseFloat(d.style.top), text: d.textContent, shown: d.style.display };
    });
    const before = await labelBox();
    assert.deepEqual([before.text, before.shown], ['Label text', 'block']);
    const start = await markerPixel(page, 0);
    assert.deepEqual(start, { x: 400, y: 300 });

    await page.mouse.move(start.x, start.y - 20);
    await page.mouse.down();
    await page.mouse.move(start.x + 50, start.y + 5, { steps: 5 });
    await page.mouse.move(start.x + 100, start.y + 30, { steps: 5 });
    await page.mouse.up();

    const names = await page.evaluate(() => eventsOf('marker0').map((e) => e.name).filter((n) => /^drag/.test(n)));
    assert.equal(names[0], 'dragstart');
    assert.equal(names.at(-1), 'dragend');
    assert.ok(names.includes('drag'));
    const end = await page.evaluate(() => eventsOf('marker0', 'dragend')[0]);
    const expected = latLngAt({ x: 500, y: 350 }, CENTER, 10);
    assertNear(end, expected, 10, 1.5, 'dragend position');
    const s = await snapshot(page);
    const marker = s.overlays.find((o) => o.kind === 'marker');
    const label = s.overlays.find((o) => o.kind === 'overlay');
    assert.deepEqual(marker.position, { lat: end.lat, lng: end.lng });
    assert.deepEqual(label.values.position, marker.position);
    assert.equal(label.values.text, 'Label text');
    const afterBox = await labelBox();
    assert.ok(Math.abs(afterBox.left - before.left - 100) <= 1.5 && Math.abs(afterBox.top - before.top - 50) <= 1.5,
      `label moved from ${JSON.stringify(before)} to ${JSON.stringify(afterBox)}`);
    assert.equal(await count(page, 'map', 'click'), 0);
    noScriptErrors(page);
    await page.close();
  });

  test('marker setters, animation, visibility and removal reach the drawing', async () => {
    const page = await openEngine();
    await page.evaluate(() => createMarker('48.86', '2.3', 'first', false, 'L'));
    await flush(page);
    // The pointer on the marker's pin first: a canvas marker shows its DOM element there.
    const state = async () => {
      const px = await page.evaluate(() => {
        const marker = allmarkers[0], label = alllabels[0];
        const projection = marker && marker.getMap() && label && label.getProjection();
        const p = projection ? projection.fromLatLngToContainerPixel(marker.getPosition()) : null;
        return p ? { x: p.x, y: p.y - 20 } : { x: 1, y: 1 };
      });
      await page.mouse.move(px.x, px.y);
      return page.evaluate(() => {
        const el = document.querySelector('#MAP1map .orvista-marker');
        const m = google.maps.__engine.snapshot('MAP1map').overlays.find((o) => o.kind === 'marker');
        return { el: el ? { title: el.title, bounce: !!el.querySelector('.orvista-bounce') } : null, marker: m || null };
      });
    };
    await page.evaluate(() => {
      allmarkers[0].setTitle('second');
      allmarkers[0].setAnimation(google.maps.Animation.BOUNCE);
      allmarkers[0].setZIndex(7);
    });
    let s = await state();
    assert.deepEqual(s.el, { title: 'second', bounce: true });
    assert.deepEqual([s.marker.title, s.marker.animation, s.marker.zIndex], ['second', 'BOUNCE', 7]);
    await page.evaluate(() => allmarkers[0].setAnimation(null));
    assert.equal((await state()).el.bounce, false);

    await page.evaluate(() => allmarkers[0].setVisible(false));
    s = await state();
    assert.equal(s.el, null);
    assert.deepEqual([s.marker.visible, s.marker.drawn], [false, false]);
    await page.evaluate(() => { allmarkers[0].setVisible(true); allmarkers[0].setPosition(new google.maps.LatLng(48.9, 2.4)); });
    s = await state();
    assert.deepEqual(s.marker.position, { lat: 48.9, lng: 2.4 });
    assert.equal(s.el.title, 'second');

    await page.evaluate(() => { allmarkers[0].setMap(null); alllabels[0].setMap(null); });
    s = await state();
    assert.deepEqual([s.el, s.marker], [null, null]);
    assert.equal(await page.evaluate(() => document.querySelectorAll('.test-label').length), 0);
    assert.equal((await snapshot(page)).overlays.length, 0);
    noScriptErrors(page);
    await page.close();
  });

  test('an info window opens on its marker with HTML content and tells a user close from a programmatic one', async () => {
    const page = await openEngine();
    await page.evaluate(() => {
      const marker = createMarker('48.85904', '2.294297', 'm', false, '');
      window.iw = new google.maps.InfoWindow();
      window.iwEvents = [];
      google.maps.event.addListener(iw, 'closeclick', () => iwEvents.push('closeclick'));
      iw.setContent('<b id="iw-html" title="say &quot;hi&quot;">Hi</b>');
      iw.open(MAP1map, marker);
    });
    assert.equal(await page.evaluate(() => document.querySelector('#MAP1map .leaflet-popup #iw-html').title), 'say "hi"');
    let s = await snapshot(page);
    const markerId = s.overlays.find((o) => o.kind === 'marker').id;
    assert.equal(s.infoWindows.length, 1);
    assert.deepEqual(s.infoWindows[0].anchor, { ref: 'marker', id: markerId });
    assert.deepEqual(s.infoWindows[0].position, CENTER);

    await page.click('#MAP1map .leaflet-popup-close-button');
    assert.deepEqual(await page.evaluate(() => iwEvents), ['closeclick']);
    s = await snapshot(page);
    assert.equal(s.infoWindows.length, 0);

    await page.evaluate(() => { iw.open(MAP1map, allmarkers[0]); iw.setContent('again'); });
    assert.equal(await page.evaluate(() => document.querySelector('#MAP1map .leaflet-popup-content').textContent), 'again');
    await page.evaluate(() => iw.close());
    assert.deepEqual(await page.evaluate(() => iwEvents), ['closeclick']);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#MAP1map .leaflet-popup').length), 0);
    assert.equal(await count(page, 'map', 'click'), 0);
    noScriptErrors(page);
    await page.close();
  });
});

describe('shapes', () => {
  const CREATE_SHAPES = () => {
    const g = (lat, lng) => new google.maps.LatLng(lat, lng);
    window.shapes = {
      polyline: new google.maps.Polyline({
        map: MAP1map, path: [g(48.80, 2.20), g(48.80, 2.40)], strokeColor: '#0000FF', strokeWeight: 4, strokeOpacity: 0.39,
        clickable: true, editable: false, geodesic: false, visible: true, zIndex: 1,
        icons: [{ icon: { path: google.maps.SymbolPath.FORWARD_CLOSED_ARROW }, fixedRotation: false, repeat: '20%', offset: '0%' }],
      }),
      polygon: new google.maps.Polygon({
        map: MAP1map, paths: [g(48.88, 2.27), g(48.88, 2.32), g(48.84, 2.32), g(48.84, 2.27)],
        fillColor: '#FF0000', fillOpacity: 0.39, strokeColor: '#00FF00', strokeWeight: 2, strokeOpacity: 1, zIndex: 2,
      }),
      circle: new google.maps.Circle({
        map: MAP1map, center: g(48.95, 2.1), radius: 2000, fillColor: '#0000FF', fillOpacity: 0.5, strokeColor: '#000000',
      }),
      rectangle: new google.maps.Rectangle({
        map: MAP1map, bounds: new google.maps.LatLngBounds(g(48.70, 2.45), g(48.75, 2.55)), fillColor: '#00FFFF',
      }),
    };
    for (const [kind, shape] of Object.entries(shapes)) {
      for (const name of ['click', 'rightclick', 'dblclick', 'mousedown', 'mouseup', 'mouseover', 'mouseout']) {
        google.maps.event.addListener(shape, name, (e) => record(kind, name, e));
      }
    }
  };

  test('polyline with symbols, polygon, circle and rectangle are drawn, listed and removed', async () => {
    const page = await openEngine();
    await page.evaluate(CREATE_SHAPES);
    const s = await snapshot(page);
    const byKind = Object.fromEntries(s.overlays.map((o) => [o.kind, o]));
    assert.deepEqual(Object.keys(byKind).sort(), ['circle', 'polygon', 'polyline', 'rectangle']);
    assert.deepEqual(byKind.polyline.path, [{ lat: 48.8, lng: 2.2 }, { lat: 48.8, lng: 2.4 }]);
    assert.deepEqual(byKind.polyline.icons[0], { icon: { path: 'FORWARD_CLOSED_ARROW' }, fixedRotation: false, repeat: '20%', offset: '0%' });
    assert.equal(byKind.polyline.symbolsDrawn, 6);
    assert.equal(byKind.polygon.paths[0].length, 4);
    assert.deepEqual([byKind.polygon.fillColor, byKind.polygon.fillOpacity, byKind.polygon.strokeWeight], ['#FF0000', 0.39, 2]);
    assert.deepEqual([byKind.circle.center, byKind.circle.radius], [{ lat: 48.95, lng: 2.1 }, 2000]);
    assert.deepEqual(byKind.rectangle.bounds, { south: 48.7, west: 2.45, north: 48.75, east: 2.55 });

    const dom = await page.evaluate(() => {
      const attr = (sel, name) => document.querySelector(`#MAP1map ${sel}`)?.getAttribute(name);
      return {
        polyline: [attr('path.orvista-polyline', 'stroke'), attr('path.orvista-polyline', 'stroke-width')],
        polygon: [attr('path.orvista-polygon', 'fill'), attr('path.orvista-polygon', 'fill-opacity')],
        circle: attr('path.orvista-circle', 'fill'),
        rectangle: attr('path.orvista-rectangle', 'fill'),
        symbols: document.querySelectorAll('#MAP1map svg.orvista-symbol[data-symbol="FORWARD_CLOSED_ARROW"]').length,
      };
    });
    assert.deepEqual(dom, { polyline: ['#0000FF', '4'], polygon: ['#FF0000', '0.39'], circle: '#0000FF', rectangle: '#00FFFF', symbols: 6 });

    // Paths stack by zIndex: the polygon (2) over the polyline (1), until the polyline is raised.
    const order = () => page.evaluate(() => [...document.querySelectorAll('#MAP1map path.orvista-shape')]
      .map((p) => p.classList[p.classList.length - 1]).filter((c) => c === 'orvista-polyline' || c === 'orvista-polygon'));
    assert.deepEqual(await order(), ['orvista-polyline', 'orvista-polygon']);
    await page.evaluate(() => shapes.polyline.setOptions({ zIndex: 5 }));
    assert.deepEqual(await order(), ['orvista-polygon', 'orvista-polyline']);
    await page.evaluate(() => new google.maps.Polygon({ map: MAP1map, paths: [{ lat: 1, lng: 1 }, { lat: 2, lng: 2 }, { lat: 1, lng: 2 }], zIndex: 0 }).setMap(null));

    await page.evaluate(() => Object.values(shapes).forEach((shape) => shape.setMap(null)));
    assert.equal((await snapshot(page)).overlays.length, 0);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#MAP1map .orvista-shape, #MAP1map .orvista-symbol').length), 0);
    noScriptErrors(page);
    await page.close();
  });

  test('a click on a shape reaches the shape and not the map; setOptions and path edits change only what they name', async () => {
    const page = await openEngine();
    await page.evaluate(CREATE_SHAPES);
    await page.mouse.click(400, 300); // inside the polygon
    const click = await page.evaluate(() => eventsOf('polygon', 'click'));
    assert.equal(click.length, 1);
    assertNear(click[0], CENTER, 10, 1, 'polygon click');
    assert.equal(await count(page, 'map', 'click'), 0);

    await page.evaluate(() => shapes.polygon.setOptions({ fillColor: '#00FF00', clickable: false }));
    let polygon = (await snapshot(page)).overlays.find((o) => o.kind === 'polygon');
    assert.deepEqual([polygon.fillColor, polygon.strokeColor, polygon.strokeWeight, polygon.clickable], ['#00FF00', '#00FF00', 2, false]);
    await page.mouse.click(400, 300); // not clickable any more: the map gets it
    assert.equal(await count(page, 'polygon', 'click'), 1);
    assert.equal(await count(page, 'map', 'click'), 1);

    const d0 = await page.evaluate(() => document.querySelector('#MAP1map path.orvista-polyline').getAttribute('d'));
    await page.evaluate(() => shapes.polyline.getPath().push(new google.maps.LatLng(48.9, 2.5)));
    const line = (await snapshot(page)).overlays.find((o) => o.kind === 'polyline');
    assert.equal(line.path.length, 3);
    assert.equal(line.strokeColor, '#0000FF');
    assert.notEqual(await page.evaluate(() => document.querySelector('#MAP1map path.orvista-polyline').getAttribute('d')), d0);

    await page.evaluate(() => { shapes.circle.setRadius(500); shapes.rectangle.setOptions({ visible: false }); });
    const s = await snapshot(page);
    assert.equal(s.overlays.find((o) => o.kind === 'circle').radius, 500);
    assert.equal(s.overlays.find((o) => o.kind === 'rectangle').drawn, false);
    noScriptErrors(page);
    await page.close();
  });
});

describe('MVC objects and OverlayView', () => {
  test('bindTo reads and writes through the binding, notifies bound objects and unbind keeps the value', async () => {
    const page = await openEngine();
    const result = await page.evaluate(() => {
      const a = new google.maps.MVCObject();
      const b = new google.maps.MVCObject();
      const seen = [];
      a.x_changed = () => seen.push(`a.x=${a.get('x')}`);
      google.maps.event.addListener(a, 'x_changed', () => seen.push('event'));
      a.bindTo('x', b, 'y');
      b.set('y', 1);
      const viaBinding = a.get('x');
      a.set('x', 2);
      const written = b.get('y');
      a.unbind('x');
      b.set('y', 3);
      return { seen, viaBinding, written, kept: a.get('x'), target: b.get('y') };
    });
    assert.deepEqual(result, {
      seen: ['a.x=undefined', 'event', 'a.x=1', 'event', 'a.x=2', 'event'],
      viaBinding: 1, written: 2, kept: 2, target: 3,
    });
    noScriptErrors(page);
    await page.close();
  });

  test('an OverlayView is added after its constructor, gets the panes and a projection, and redraws on zoom', async () => {
    const page = await openEngine();
    const sync = await page.evaluate(() => {
      window.label = new Label({ map: MAP1map });
      label.set('position', new google.maps.LatLng(48.85904, 2.294297));
      label.set('text', 'x');
      return { attached: !!label.div_.parentNode, panes: label.getPanes() };
    });
    assert.deepEqual(sync, { attached: false, panes: null });
    await flush(page);
    const added = await page.evaluate(() => {
      const proj = label.getProjection();
      const p = new google.maps.LatLng(48.9, 2.5);
      const back = proj.fromDivPixelToLatLng(proj.fromLatLngToDivPixel(p));
      const c = proj.fromLatLngToContainerPixel(MAP1map.getCenter());
      return {
        pane: label.div_.parentNode === label.getPanes().overlayLayer,
        paneNames: Object.keys(label.getPanes()).sort(),
        container: { x: c.x, y: c.y },
        back: { lat: back.lat(), lng: back.lng() },
      };
    });
    assert.equal(added.pane, true);
    assert.deepEqual(added.paneNames, ['floatPane', 'floatShadow', 'mapPane', 'markerLayer', 'overlayImage',
      'overlayLayer', 'overlayMouseTarget', 'overlayShadow']);
    assert.deepEqual(added.container, { x: 400, y: 300 });
    assertNear(added.back, { lat: 48.9, lng: 2.5 }, 10, 1, 'div pixel round trip');

    const draws = async () => (await snapshot(page)).overlays.find((o) => o.kind === 'overlay').draws;
    const before = await draws();
    await page.evaluate(() => MAP1map.setZoom(12));
    assert.ok((await draws()) > before, 'draw runs again after a zoom change');
    assert.deepEqual(await page.evaluate(() => {
      const c = label.getProjection().fromLatLngToContainerPixel(label.get('position'));
      const r = label.div_.getBoundingClientRect();
      return { x: Math.round(c.x - r.left), y: Math.round(c.y - r.top) };
    }), { x: 0, y: 0 });
    noScriptErrors(page);
    await page.close();
  });
});

describe('services, street view and layers', () => {
  test('street view and directions answer asynchronously with a non-OK status', async () => {
    const page = await openEngine();
    const answers = await page.evaluate(() => new Promise((resolve) => {
      const got = {};
      let sync = true;
      const done = () => { if (got.sv && got.dir) resolve(got); };
      streetviewService.getPanoramaByLocation(new google.maps.LatLng(48.85904, 2.294297), 100, (data, status) => {
        got.sv = { data, status, sync }; done();
      });
      new google.maps.DirectionsService().route({
        origin: 'Paris', destination: 'Lyon', travelMode: google.maps.TravelMode.DRIVING, avoidHighways: false,
        avoidTolls: true, waypoints: [{ location: 'Dijon' }], optimizeWaypoints: false,
      }, (result, status) => { got.dir = { status, routes: result.routes.length, sync }; done(); });
      sync = false;
    }));
    assert.deepEqual(answers.sv, { data: null, status: 'ZERO_RESULTS', sync: false });
    assert.equal(answers.dir.sync, false);
    assert.equal(answers.dir.routes, 0);
    assert.ok(!['OK', 'UNKNOWN_ERROR'].includes(answers.sv.status));
    assert.notEqual(answers.dir.status, 'OK');

    const requests = (await page.evaluate(() => google.maps.__engine.snapshot())).requests;
    assert.deepEqual(requests.map((r) => [r.service, r.method]), [['streetview', 'getPanoramaByLocation'], ['directions', 'route']]);
    assert.deepEqual(requests[0].request, { location: CENTER, radius: 100 });
    assert.deepEqual([requests[1].request.origin, requests[1].request.avoidTolls, requests[1].request.waypoints],
      ['Paris', true, [{ location: 'Dijon' }]]);
    noScriptErrors(page);
    await page.close();
  });

  test('the map panorama keeps position, pov and visibility and reports position_changed', async () => {
    const page = await openEngine();
    await page.evaluate(() => {
      window.moves = [];
      google.maps.event.addListener(streetviewPanorama, 'position_changed', () => {
        const p = streetviewPanorama.getPosition();
        moves.push([p.lat(), p.lng()]);
      });
      streetviewPanorama.setPov({ heading: 360, zoom: 5, pitch: -30 });
      streetviewPanorama.setPosition(new google.maps.LatLng(48.86, 2.3));
      streetviewPanorama.setVisible(true);
    });
    let s = await snapshot(page);
    assert.deepEqual(s.streetView, { visible: true, position: { lat: 48.86, lng: 2.3 }, pov: { heading: 360, pitch: -30, zoom: 5 }, zoom: 5, pano: null });
    assert.deepEqual(await page.evaluate(() => moves), [[48.86, 2.3]]);
    await page.click('#MAP1map .orvista-streetview-close');
    s = await snapshot(page);
    assert.equal(s.streetView.visible, false);
    assert.equal(await page.evaluate(() => document.querySelectorAll('.orvista-streetview').length), 0);
    noScriptErrors(page);
    await page.close();
  });

  test('layers are kept as state per map, with their options', async () => {
    const page = await openEngine();
    const layers = async () => (await snapshot(page)).layers.map((l) => [l.kind, l.options]);
    assert.deepEqual(await layers(), [['weather', {
      temperatureUnits: 'CELSIUS', windSpeedUnits: 'KILOMETERS_PER_HOUR', labelColor: 'BLACK', suppressInfoWindows: false, clickable: true,
    }]]);
    await page.evaluate(() => {
      trafficLayer.setMap(MAP1map);
      window.bicyclingLayer = new google.maps.BicyclingLayer();
      bicyclingLayer.setMap(MAP1map);
      window.panoramioLayer = new google.maps.panoramio.PanoramioLayer();
      panoramioLayer.setMap(MAP1map);
      weatherLayer.setOptions({ labelColor: google.maps.weather.LabelColor.WHITE, suppressInfoWindows: true });
      bicyclingLayer.setMap(null);
      cloudLayer.setMap(MAP1map);
    });
    const now = await layers();
    assert.deepEqual(now.map(([kind]) => kind), ['weather', 'traffic', 'panoramio', 'cloud']);
    assert.equal(now[0][1].labelColor, 'WHITE');
    assert.equal(now[0][1].suppressInfoWindows, true);
    assert.equal(await page.evaluate(() => document.querySelector('#MAP1map .orvista-layers').getAttribute('data-layers')),
      'weather traffic panoramio cloud');
    await page.evaluate(() => [weatherLayer, trafficLayer, panoramioLayer, cloudLayer].forEach((l) => l.setMap(null)));
    assert.deepEqual(await layers(), []);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#MAP1map .orvista-layers').length), 0);
    noScriptErrors(page);
    await page.close();
  });
});

describe('tiles', () => {
  for (const [name, url, tileUrl] of [
    ['the loader\'s tiles parameter', '/gen/tiles-param.html', '/tiles/{z}/{x}/{y}.png'],
    ['window.ORVISTA_TILE_URL', '/gen/tiles-global.html', '/tiles/{z}/{x}/{y}.png?global'],
  ]) {
    test(`with ${name} the map shows tiles from it and fires tilesloaded when they have loaded`, async () => {
      const before = server.requests.length;
      const page = await openPage(browser, server.url + url);
      await page.waitForFunction(() => window.tiles >= 1);
      const state = await page.evaluate(() => ({
        tiles: google.maps.__engine.snapshot('m').tiles,
        loaded: [...document.querySelectorAll('#m img.leaflet-tile')].every((img) => img.complete),
        srcs: [...document.querySelectorAll('#m img.leaflet-tile')].map((img) => new URL(img.src).pathname + new URL(img.src).search),
      }));
      assert.equal(state.tiles, tileUrl);
      assert.ok(state.srcs.length > 0);
      assert.equal(state.loaded, true);
      assert.ok(state.srcs.every((src) => /^\/tiles\/5\/\d+\/\d+\.png/.test(src)));
      assert.ok(server.requests.slice(before).some((p) => p.startsWith('/tiles/5/')));
      await page.waitForTimeout(200);
      assert.equal(await page.evaluate(() => window.tiles), 1);
      noScriptErrors(page);
      await page.close();
    });
  }
});

// Prints the figures of one apps/bench/run-benchmarks run, each as a ratio beside
// its anchor (or beside its target where the target is the anchor), met or missed,
// from the JSON files that the run wrote into one folder.
//   node apps/bench/summary.mjs FOLDER
// FIGURES below holds one entry per figure: what it is, what it times against what,
// its target, and a function that reads the run's files and gives { value, met }.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const folder = process.argv[2];
const read = (name) => {
  const file = join(folder, name);
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null;
};
const unitNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
const benchmarks = {};
for (const name of ['map.json', 'map-render.json', 'markers.json', 'directions.json', 'points.json']) {
  for (const b of read(name)?.benchmarks ?? []) benchmarks[b.name] = b;
}
// CPU time of the benchmark's thread: for manually timed benchmarks the time they
// measured (the thread's CPU time of the timed region), for the others Google
// Benchmark's own CPU time, so that other work on a busy machine counts less.
// A batched benchmark reports the time of one of its renders.
// A benchmark run with repetitions reports the median of them.
const ns = (name) => {
  const b = benchmarks[`${name}_median`] ?? benchmarks[name];
  if (!b) return NaN;
  const time = (name.endsWith('/manual_time') ? b.real_time : b.cpu_time) * unitNs[b.time_unit];
  return time / (b.renders_per_iteration ?? 1);
};
const counter = (name, key) => (benchmarks[`${name}_median`] ?? benchmarks[name])?.[key] ?? NaN;
// What a figure taken from the medians of repeated runs adds to its description.
const MEDIANS = ' (medians of 5 interleaved repetitions)';

const fmt = (x, digits = 2) => (Number.isFinite(x) ? x.toFixed(digits) : 'n/a');
const us = (x) => fmt(x / 1e3, 2) + ' µs';
const ms = (x) => fmt(x / 1e6, 2) + ' ms';
const rate = (x) => (Number.isFinite(x) ? `${Math.round(x)}/s` : 'n/a');
const spread = (s, f) => (s ? `${f(s.min)} / ${f(s.median)} / ${f(s.max)}` : 'n/a');

const FIGURES = [
  {
    figure: 'a new visitor\'s first page, default settings (strict policy on)',
    times: `session and form built, whole page written with its nonces / memcpy of the page's bytes${MEDIANS}`,
    target: '<= 8 x',
    measure() {
      const page = ns('BM_FirstPageNewVisitor/manual_time');
      const copy = ns('BM_MemcpyFirstPageBytes');
      const bytes = counter('BM_MemcpyFirstPageBytes', 'bytes');
      const control = ns('BM_FirstRenderNewSession/manual_time') / ns('BM_MemcpyRenderBytes');
      const ratio = page / copy;
      return {
        value: `${fmt(ratio)} x  (${us(page)} / ${us(copy)} for ${Math.round(bytes)} bytes; ` +
          `the map control's first RenderHTML alone: ${fmt(control)} x memcpy of its markup)`,
        met: ratio <= 8,
      };
    },
  },
  {
    figure: 'the strict policy\'s cost on a first page',
    times: `the first page above / the same page with ORVISTA_CSP=off${MEDIANS}`,
    target: '<= 1.2 x',
    measure() {
      const on = ns('BM_FirstPageNewVisitor/manual_time');
      const off = ns('BM_FirstPageNewVisitorPolicyOff/manual_time');
      const ratio = on / off;
      return { value: `${fmt(ratio)} x  (${us(on)} / ${us(off)}; off: ${fmt(off / ns('BM_MemcpyFirstPageBytes'))} x memcpy)`,
               met: ratio <= 1.2 };
    },
  },
  {
    figure: 'memory per idle session with a default map',
    times: '2,000 sessions, page rendered once each: heap in use (and resident set) growth / 2,000',
    target: '<= 16 KB',
    measure() {
      const heap = counter('BM_IdleSessionMemory/2000/iterations:1', 'heap_bytes_per_session');
      const resident = counter('BM_IdleSessionMemory/2000/iterations:1', 'resident_bytes_per_session');
      return { value: `${fmt(heap / 1024, 1)} KB  (resident ${fmt(resident / 1024, 1)} KB)`, met: heap <= 16384 };
    },
  },
  {
    figure: 'the whole tiles-loaded callback creating 10,000 markers',
    times: `request body decoded, state applied, handler run, answer document written / memcpy of the answer's bytes${MEDIANS}`,
    target: '<= 35 x',
    measure() {
      const callback = ns('BM_TilesLoadedCallback/manual_time');
      const copy = ns('BM_MemcpyAnswerBytes');
      const bytes = counter('BM_MemcpyAnswerBytes', 'bytes');
      const handler = ns('BM_TilesLoadedMarkerCommands/manual_time') / ns('BM_MemcpyMarkerScriptBytes');
      const gzip = ns('BM_TilesLoadedAnswerGzip');
      const ratio = callback / copy;
      return {
        value: `${fmt(ratio, 1)} x  (${ms(callback)} / ${ms(copy)} for ${fmt(bytes / 1e6)} MB; the handler's ` +
          `commands alone ${fmt(handler, 1)} x memcpy of theirs; gzip for a browser that asks: ${ms(gzip)} more, ` +
          `${fmt(gzip / copy, 0)} x)`,
        met: ratio <= 35,
      };
    },
  },
  {
    figure: 'state record parse + dispatch of one callback',
    times: 'SetValue of a 20-field record + DoOnAsyncMapClick',
    target: '<= 1 µs',
    measure() {
      const dispatch = ns('BM_StateRecordDispatch');
      return { value: us(dispatch), met: dispatch <= 1000 };
    },
  },
  {
    figure: 'Directions answer into the model',
    times: `LoadDirectionsAnswer of a 134 KB answer (parse, model built, previous model freed) / simdjson DOM parse of the same bytes, as throughput${MEDIANS}`,
    target: '>= 0.5 x',
    measure() {
      const model = ns('AnswerToModel/long_route');
      const dom = ns('DomParse/long_route');
      const ratio = dom / model;
      return { value: `${fmt(ratio)} x  (${us(model)} against ${us(dom)})`, met: ratio >= 0.5 };
    },
  },
  {
    figure: 'polyline decoding into a polyline\'s path',
    times: 'TPolyline::DecodeValues of 1 M points into a fresh path / @mapbox/polyline on Node',
    target: '>= 8 x',
    measure() {
      const p = read('polyline.json');
      const ratio = p?.ratio ?? NaN;
      return {
        value: `${fmt(ratio, 1)} x  (${fmt(p?.pathPointsPerSecond / 1e6, 1)} against ${fmt(p?.nodePointsPerSecond / 1e6, 1)} M points/s)`,
        met: ratio >= 8,
      };
    },
  },
  {
    figure: 'map-click callback under wrk beside nginx',
    times: 'requests/s of map clicks / nginx serving a file of the answer\'s size, same cores, 64 connections (apps/bench/host-load)',
    target: '>= 0.6 x',
    measure() {
      const h = read('host.json');
      return { value: `${fmt(h?.throughputRatio)} x  (${rate(h?.hostRps)} against ${rate(h?.nginxRps)}; ${h?.answerBytes ?? '?'}-byte answers)`,
               met: h?.throughputRatio >= 0.6 };
    },
  },
  {
    figure: 'map-click callback p99 beside nginx',
    times: 'p99 latency of the same runs, host / nginx',
    target: '<= 2 x',
    measure() {
      const h = read('host.json');
      return { value: `${fmt(h?.p99Ratio)} x  (${fmt(h?.hostP99, 3)} ms against ${fmt(h?.nginxP99, 3)} ms)`, met: h?.p99Ratio <= 2 };
    },
  },
  {
    figure: 'map-click callbacks through nginx, three hosts beside one',
    times: 'requests/s through deploy/nginx with three hosts / with one, each host on one core of its own, alternating rounds of one run (apps/bench/scale-out.mjs)',
    target: '> 1 x (grows with the hosts)',
    measure() {
      const s = read('scale-out.json');
      return {
        value: `${fmt(s?.ratio)} x medians  (rounds' ratios min / median / max ${spread(s?.rounds, (x) => fmt(x))}; ` +
          `1 host ${spread(s?.oneHost, rate)}, 3 hosts ${spread(s?.threeHosts, rate)})`,
        met: s?.ratio > 1,
      };
    },
  },
  {
    figure: '10,000 labelled markers in Chromium beside Leaflet canvas circles',
    times: 'the answer\'s last byte to the frame that shows the markers / plain Leaflet canvas circle markers from creation to the frame that shows them, same browser (apps/bench/browser-markers.mjs)',
    target: '<= 3 x',
    measure() {
      const all = read('browser-markers.json')?.results ?? [];
      const at = (count) => all.find((r) => r.count === count);
      const ten = at(10000);
      const ratio = ten ? ten.orvistaMs / ten.circlesMs : NaN;
      const others = all.map((r) => `${r.count}: ${fmt(r.orvistaMs / r.circlesMs)} x circles, ` +
        `${fmt(r.orvistaMs / r.clusterMs)} x markercluster (${fmt(r.orvistaMs, 0)} ms)`).join('; ');
      return { value: `${fmt(ratio)} x  (${others || 'n/a'})`, met: ratio <= 3 };
    },
  },
  {
    figure: 'map-centre callbacks per pan animation',
    times: 'callbacks of the centre change that one 300-pixel pan (about fifteen frames) sends, median of 5 pans (apps/bench/browser-pan.mjs)',
    target: '<= 2',
    measure() {
      const b = read('browser-pan.json');
      return { value: `${b?.centre ?? 'n/a'}  (${b?.all ?? 'n/a'} callbacks in all)`, met: b?.centre <= 2 };
    },
  },
  {
    figure: '1,000,000-point set build beside supercluster',
    times: 'Add + Build of the demo\'s spread / supercluster\'s load on Node, one core each (apps/bench/points-compare)',
    target: '>= 3 x faster',
    measure() {
      const p = read('points-compare.json');
      const ratio = p ? p.theirs.loadSeconds / p.ours.buildSeconds : NaN;
      return { value: `${fmt(ratio, 1)} x  (${fmt(p?.ours.buildSeconds, 2)} s against ${fmt(p?.theirs.loadSeconds, 2)} s)`,
               met: ratio >= 3 };
    },
  },
  {
    figure: 'one viewport of the point set beside supercluster',
    times: 'Clusters of 1280 x 800 px: a city at zoom 12, a country at zoom 6, the world at zoom 2 / getClusters of the same boxes',
    target: '>= 3 x faster, <= 1,500 elements',
    measure() {
      const p = read('points-compare.json');
      if (!p) return { value: 'n/a', met: false };
      const ratios = p.ours.queries.map((q, i) => p.theirs.queries[i].seconds / q.seconds);
      const elements = p.ours.queries.map((q) => q.elements);
      return { value: `${ratios.map((r) => fmt(r, 1)).join(' / ')} x  (${elements.join(' / ')} elements)`,
               met: ratios.every((r) => r >= 3) && elements.every((e) => e <= 1500) };
    },
  },
  {
    figure: 'point set memory',
    times: 'bytes held for 1,000,000 points (apps/bench/points-compare)',
    target: '<= 40 B/point plus the hierarchy',
    measure() {
      const p = read('points-compare.json');
      if (!p) return { value: 'n/a', met: false };
      const m = p.ours.memory, n = p.ours.points;
      const perPoint = (m.points + m.index) / n;
      return { value: `points and R-tree ${fmt(perPoint, 1)} B/point, hierarchy ${fmt(m.hierarchy / n, 1)} B/point`,
               met: perPoint <= 40 };
    },
  },
  {
    figure: 'sessions sharing one point set',
    times: 'heap of 1,000 sessions whose maps show the shared set and answered one city viewport / 1,000 default maps (orvista-bench-points)',
    target: 'only their view state (no share of the set\'s own memory)',
    measure() {
      const name = 'BM_SessionsSharingOneSet/1000/iterations:1';
      const layer = counter(name, 'layer_bytes_per_session');
      const shared = counter(name, 'shared_set_bytes');
      return { value: `${fmt(layer / 1024, 1)} KB per session beyond a default map (the set: ${fmt(shared / 1048576, 0)} MiB, held once)`,
               met: layer * 1000 < shared };
    },
  },
  {
    figure: '100,000-region GeoJSON layer: index build beside geojson-vt',
    times: 'TMapFeatureSet::Build of generated regions / geojson-vt indexing the same file on Node, one core each (apps/bench/data-compare)',
    target: '>= 3 x faster',
    measure() {
      const d = read('data-compare.json');
      const ratio = d ? d.theirs.buildSeconds / d.ours.buildSeconds : NaN;
      return { value: `${fmt(ratio, 1)} x  (${fmt(d?.ours.buildSeconds * 1e3, 1)} ms against ${fmt(d?.theirs.buildSeconds * 1e3, 1)} ms)`,
               met: ratio >= 3 };
    },
  },
  {
    figure: 'one viewport of the data layer beside geojson-vt',
    times: 'a new page\'s answer of 1280 x 800 px: the world at zoom 2, a country at zoom 6, a city at zoom 10 / getTile of every tile covering the same view on a fresh index',
    target: '>= 3 x faster',
    measure() {
      const d = read('data-compare.json');
      if (!d) return { value: 'n/a', met: false };
      const ratios = d.ours.queries.map((q, i) => d.theirs.queries[i].seconds / q.seconds);
      const sizes = d.ours.queries.map((q) => `${q.features} features, ${fmt(q.bytes / 1024, 0)} KB`);
      return { value: `${ratios.map((r) => fmt(r, 1)).join(' / ')} x  (${sizes.join(' / ')})`,
               met: ratios.every((r) => r >= 3) };
    },
  },
  {
    figure: 'heatmap of 1,000,000 points: one viewport\'s grid',
    times: 'the pyramid\'s grid and its script for the world at zoom 2, a country at zoom 6, a city at zoom 10 / one plain pass of all points into the same grid (apps/bench/data-compare)',
    target: '>= 10 x faster, answer <= 64 KB',
    measure() {
      const d = read('data-compare.json');
      if (!d) return { value: 'n/a', met: false };
      const ratios = d.heat.views.map((v) => v.scanSeconds / v.seconds);
      const bytes = d.heat.views.map((v) => v.bytes);
      return { value: `${ratios.map((r) => fmt(r, 1)).join(' / ')} x  (${bytes.map((b) => fmt(b / 1024, 1) + ' KB').join(' / ')})`,
               met: ratios.every((r) => r >= 10) && bytes.every((b) => b <= 65536) };
    },
  },
  {
    figure: 'point layer in Chromium',
    times: 'a 1,500-element viewport answer\'s last byte to its drawn frame; the longest task over 16 pans (apps/bench/browser-points.mjs)',
    target: '<= 50 ms; no task over 50 ms',
    measure() {
      const b = read('browser-points.json');
      return { value: `${fmt(b?.answerToFrameMs, 1)} ms  (longest task ${b ? (b.longest > 0 ? fmt(b.longest, 0) + ' ms' : 'none over 50 ms') : 'n/a'})`,
               met: b?.answerToFrameMs <= 50 && b?.longest <= 50 };
    },
  },
  {
    figure: 'tiles from one file under wrk beside nginx',
    times: 'requests/s of random tiles (21,845 of zooms 0-7) from a PMTiles / an MBTiles archive / nginx serving the same tiles as files, same cores, 64 connections (apps/bench/tiles-load)',
    target: '>= 0.5 x each',
    measure() {
      const t = read('tiles.json');
      return { value: `PMTiles ${fmt(t?.pmtilesRatio)} x, MBTiles ${fmt(t?.mbtilesRatio)} x  (${rate(t?.pmtilesRps)}, ${rate(t?.mbtilesRps)} against ${rate(t?.nginxRps)})`,
               met: t?.pmtilesRatio >= 0.5 && t?.mbtilesRatio >= 0.5 };
    },
  },
  {
    figure: 'offline basemap first frame at zoom 2 beside L.geoJSON',
    times: 'map creation to the first frame that shows the whole 1024 x 768 world drawn, data fetched from loopback, against Leaflet drawing the same Natural Earth 1:110m land and borders with L.geoJSON on a canvas; medians of 5 alternating page loads; then the longest gap between frames over 120 one-frame pan steps at zoom 5 (apps/bench/browser-basemap.mjs)',
    target: '<= 2 x',
    measure() {
      const b = read('browser-basemap.json');
      return { value: `${fmt(b?.ratio)} x  (${fmt(b?.engineMs, 1)} ms against ${fmt(b?.leafletMs, 1)} ms; panning at zoom 5, longest frame ${fmt(b?.longestFrameMs, 1)} ms)`, met: b?.ratio <= 2 };
    },
  },
];

console.log('\n== summary: each figure beside its anchor, from this run');
for (const f of FIGURES) {
  const { value, met } = f.measure();
  console.log(`- ${f.figure}: ${value}   target ${f.target}: ${met ? 'met' : 'MISSED'}`);
  console.log(`    times: ${f.times}`);
}

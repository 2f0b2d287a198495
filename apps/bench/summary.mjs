// Prints the figures of one apps/bench/run-benchmarks run, each as a ratio beside
// its anchor (or beside its target where the target is the anchor), from the JSON
// files that the run wrote into one folder.
//   node apps/bench/summary.mjs FOLDER
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const folder = process.argv[2];
const read = (name) => {
  const file = join(folder, name);
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null;
};
const unitNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
const benchmarks = {};
for (const name of ['map.json', 'map-render.json', 'markers.json', 'directions.json']) {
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
// What a figure taken from the medians of repeated runs adds to its description.
const MEDIANS = ' (medians of 5 interleaved repetitions)';
const counter = (name, key) => benchmarks[name]?.[key] ?? NaN;

const rows = [];
const row = (figure, times, value, target, met) => rows.push({ figure, times, value, target, met });
const fmt = (x, digits = 2) => (Number.isFinite(x) ? x.toFixed(digits) : 'n/a');
const us = (x) => fmt(x / 1e3, 2) + ' µs';

{
  const render = ns('BM_FirstRenderNewSession/manual_time');
  const copy = ns('BM_MemcpyRenderBytes');
  const bytes = counter('BM_FirstRenderNewSession/manual_time', 'bytes');
  const ratio = render / copy;
  const register = ns('BM_RegisterCallBacksNewSession/manual_time');
  row('first RenderHTML of a new session\'s default control',
      `RenderHTML + markup of a fresh session (${Math.round(bytes)} bytes) / memcpy of as many bytes${MEDIANS}`,
      `${fmt(ratio)} x  (${us(render)} / ${us(copy)}; registering its 38 callbacks alone: ${fmt(register / copy)} x)`,
      '<= 4 x', ratio <= 4);
}
{
  const heap = counter('BM_IdleSessionMemory/2000/iterations:1', 'heap_bytes_per_session');
  const resident = counter('BM_IdleSessionMemory/2000/iterations:1', 'resident_bytes_per_session');
  row('memory per idle session with a default map',
      '2,000 sessions, page rendered once each: heap in use (and resident set) growth / 2,000',
      `${fmt(heap / 1024, 1)} KB = ${fmt(heap / 16384)} x 16 KB  (resident ${fmt(resident / 1024, 1)} KB)`,
      '<= 16 KB', heap <= 16384);
}
{
  const handler = ns('BM_TilesLoadedMarkerCommands/manual_time');
  const copy = ns('BM_MemcpyMarkerScriptBytes');
  const bytes = counter('BM_MemcpyMarkerScriptBytes', 'script_bytes');
  const ratio = handler / copy;
  row('10,000 marker creation commands in one callback',
      `tiles-loaded handler building ${fmt(bytes / 1e6)} MB of commands / memcpy of as many bytes`,
      `${fmt(ratio, 1)} x  (${fmt(handler / 1e6, 2)} ms / ${fmt(copy / 1e6, 3)} ms)`, '<= 35 x', ratio <= 35);
}
{
  const dispatch = ns('BM_StateRecordDispatch');
  row('state record parse + dispatch of one callback', 'SetValue of a 20-field record + DoOnAsyncMapClick',
      us(dispatch), '<= 1 µs', dispatch <= 1000);
}
{
  const model = ns('AnswerToModel/long_route');
  const dom = ns('DomParse/long_route');
  const ratio = dom / model;
  row('Directions answer into the model',
      `LoadDirectionsAnswer of a 134 KB answer (parse, model built, previous model freed) / simdjson DOM parse of the same bytes, as throughput${MEDIANS}`,
      `${fmt(ratio)} x  (${us(model)} against ${us(dom)})`, '>= 0.5 x', ratio >= 0.5);
}
{
  const p = read('polyline.json');
  const ratio = p?.ratio ?? NaN;
  row('polyline decoding into a polyline\'s path',
      'TPolyline::DecodeValues of 1 M points into a fresh path / @mapbox/polyline on Node',
      `${fmt(ratio, 1)} x  (${fmt(p?.pathPointsPerSecond / 1e6, 1)} against ${fmt(p?.nodePointsPerSecond / 1e6, 1)} M points/s)`,
      '>= 8 x', ratio >= 8);
}
{
  const h = read('host.json');
  row('map-click callback under wrk beside nginx',
      `requests/s of map clicks (${h?.answerBytes ?? '?'}-byte answers) / nginx serving a file of that size, same cores`,
      `${fmt(h?.throughputRatio)} x  (${Math.round(h?.hostRps ?? NaN)}/s against ${Math.round(h?.nginxRps ?? NaN)}/s)`,
      '>= 0.6 x', h?.throughputRatio >= 0.6);
  row('map-click callback p99 beside nginx', 'p99 latency of the same runs, host / nginx',
      `${fmt(h?.p99Ratio)} x  (${fmt(h?.hostP99, 3)} ms against ${fmt(h?.nginxP99, 3)} ms)`, '<= 2 x',
      h?.p99Ratio <= 2);
}
{
  const s = read('scale-out.json');
  row('map-click callbacks through nginx, three hosts beside one',
      'requests/s through deploy/nginx with three hosts / with one, each host on one core of its own (apps/bench/scale-out.mjs)',
      `${fmt(s?.ratio)} x  (${Math.round(s?.threeHostsRps ?? NaN)}/s against ${Math.round(s?.oneHostRps ?? NaN)}/s)`,
      '> 1 x (grows with the hosts)', s?.ratio > 1);
}

console.log('\n== summary: each figure beside its anchor, from this run');
for (const r of rows) {
  console.log(`- ${r.figure}: ${r.value}   target ${r.target}: ${r.met ? 'met' : 'MISSED'}`);
  console.log(`    times: ${r.times}`);
}

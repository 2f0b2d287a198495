// A soak of the web host: visitors that open a page (a new session), click the map
// (callbacks), fetch the page's static files and come back to their page, for a
// fixed time; then the host idles until the sessions have expired. Reports the
// requests, errors, latency percentiles and the host's resident set at the start,
// at its peak and after idling. Only loopback traffic, bounded in time.
//
//   node apps/bench/soak.mjs [--seconds 300] [--visitors 64] [--idle-seconds 10]
//                            [--host build/release/apps/bench/orvista-bench-host] [--json FILE]
//
// The host is started with ORVISTA_SESSION_IDLE_SECONDS=--idle-seconds and no
// limit on new sessions per address (every visitor comes from 127.0.0.1).
import http from 'node:http';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startHost } from '../../tests/browser/support/host.mjs';

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const options = {
  seconds: 300, visitors: 64, 'idle-seconds': 10, json: '',
  host: path.join(sourceDir, 'build/release/apps/bench/orvista-bench-host'),
};
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in options) || i + 1 >= process.argv.length) {
    console.error('usage: soak.mjs [--seconds N] [--visitors N] [--idle-seconds N] [--host EXE] [--json FILE]');
    process.exit(2);
  }
  options[name] = typeof options[name] === 'number' ? Number(process.argv[i + 1]) : process.argv[i + 1];
}

const residentMB = (pid) =>
  Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;

// A map click as the page's bridge posts it: the map's state record with the click.
const stateRecord = encodeURIComponent(
  ['48.858370', '2.294481', '48.85904', '2.294297', 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 10,
    '48.85904', '2.294297', 412, 187, 0].join('^'));
const clickBody = (token) => 'ov-callback=MAP1.DoOnAsyncMapClick&ov-event=onMapClick' +
  `&ov-changed=MAP1%2C&MAP1=${stateRecord}&ov-token=${token}`;

const host = await startHost(options.host, ['--port', '0'], {
  env: { ORVISTA_SESSION_IDLE_SECONDS: String(options['idle-seconds']), ORVISTA_NEW_SESSIONS_PER_MINUTE: '0' },
});
const base = new URL(host.url);
const agent = new http.Agent({ keepAlive: true, maxSockets: options.visitors });

// One request; resolves with { status, body, headers, ms }, or { error, ms }.
function send(method, target, { cookie, body } = {}) {
  const started = process.hrtime.bigint();
  const elapsed = () => Number(process.hrtime.bigint() - started) / 1e6;
  return new Promise((resolve) => {
    const headers = {};
    if (cookie) headers.Cookie = cookie;
    if (body !== undefined) {
      headers['Content-Type'] = 'application/x-www-form-urlencoded';
      headers['Content-Length'] = Buffer.byteLength(body);
    }
    const request = http.request({ host: base.hostname, port: base.port, method, path: target, headers, agent },
      (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => resolve({
          status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks).toString('utf8'), ms: elapsed(),
        }));
      });
    request.setTimeout(30000, () => request.destroy(new Error('no answer within 30 s')));
    request.on('error', (error) => resolve({ error: error.message, ms: elapsed() }));
    request.end(body);
  });
}

const stats = { requests: 0, errors: 0, byKind: {}, latencies: [], firstErrors: [] };
function record(kind, answer, ok) {
  stats.requests += 1;
  stats.latencies.push(answer.ms);
  const entry = (stats.byKind[kind] ??= { requests: 0, errors: 0 });
  entry.requests += 1;
  if (!ok) {
    stats.errors += 1;
    entry.errors += 1;
    if (stats.firstErrors.length < 10) stats.firstErrors.push(`${kind}: ${answer.error ?? `${answer.status} ${answer.body.slice(0, 80)}`}`);
  }
}

// The page's own files, as its script and link elements name them.
const firstPage = await send('GET', base.pathname);
const files = [...firstPage.body.matchAll(/(?:src|href)="(\/[^"?]+\.(?:js|css)|\/maps\/api\/js)[^"]*"/g)].map((m) => m[1]);
if (files.length === 0) throw new Error('the page names no static files');

const deadline = Date.now() + options.seconds * 1000;
async function visitor() {
  while (Date.now() < deadline) {
    const page = await send('GET', base.pathname);
    const token = /name="ov-token" value="([0-9a-f]+)"/.exec(page.body ?? '')?.[1];
    const cookie = /^(ovsid=[^;]+)/.exec(page.headers?.['set-cookie']?.[0] ?? '')?.[1];
    record('new page', page, page.status === 200 && token && cookie);
    if (!token || !cookie) continue;
    for (const file of files) {
      const answer = await send('GET', file);
      record('static file', answer, answer.status === 200);
    }
    for (let click = 0; click < 20 && Date.now() < deadline; ++click) {
      const answer = await send('POST', `${base.pathname}callback`, { cookie, body: clickBody(token) });
      record('callback', answer, answer.status === 200 && answer.body.includes('panTo'));
      if (click === 9) {
        const again = await send('GET', base.pathname, { cookie });
        record('returning page', again, again.status === 200);
      }
    }
  }
}

const start = residentMB(host.pid);
let peak = start;
const sampler = setInterval(() => { peak = Math.max(peak, residentMB(host.pid)); }, 500);
const began = Date.now();
await Promise.all(Array.from({ length: options.visitors }, visitor));
const loadSeconds = (Date.now() - began) / 1000;
clearInterval(sampler);
peak = Math.max(peak, residentMB(host.pid));
agent.destroy();
// The sessions expire after the idle time; the sweep comes at most a quarter of it later.
await new Promise((resolve) => setTimeout(resolve, (options['idle-seconds'] * 1.5 + 2) * 1000));
const afterIdle = residentMB(host.pid);
const stderr = host.stderr();
await host.stop();

const sorted = Float64Array.from(stats.latencies).sort();
const percentile = (p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
const summary = {
  host: path.relative(sourceDir, options.host), seconds: loadSeconds, visitors: options.visitors,
  requests: stats.requests, requestsPerSecond: Math.round(stats.requests / loadSeconds), errors: stats.errors,
  byKind: stats.byKind, p50Ms: percentile(0.5), p99Ms: percentile(0.99), maxMs: sorted[sorted.length - 1],
  residentMB: { start, peak, afterIdle }, firstErrors: stats.firstErrors,
  hostStderrLines: stderr.split('\n').filter(Boolean).length,
};
console.log(`soak: ${summary.requests} requests in ${loadSeconds.toFixed(0)} s by ${options.visitors} visitors ` +
  `(${summary.requestsPerSecond}/s), ${summary.errors} errors`);
for (const [kind, entry] of Object.entries(stats.byKind)) console.log(`  ${kind}: ${entry.requests} requests, ${entry.errors} errors`);
console.log(`  latency p50 ${summary.p50Ms.toFixed(2)} ms, p99 ${summary.p99Ms.toFixed(2)} ms, max ${summary.maxMs.toFixed(1)} ms`);
console.log(`  resident set: ${start.toFixed(1)} MB at the start, ${peak.toFixed(1)} MB at the peak, ` +
  `${afterIdle.toFixed(1)} MB after ${(options['idle-seconds'] * 1.5 + 2).toFixed(0)} s idle`);
for (const line of stats.firstErrors) console.log(`  error: ${line}`);
if (summary.hostStderrLines) console.log(`  the host wrote ${summary.hostStderrLines} lines to standard error:\n${stderr.slice(0, 2000)}`);
if (options.json) writeFileSync(options.json, JSON.stringify(summary, null, 2));
process.exitCode = summary.errors === 0 ? 0 : 1;

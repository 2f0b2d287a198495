// Callback throughput through the nginx scale-out recipe (deploy/nginx) with one
// host against three, in the same run. Each host is the map-click host of the
// host benchmark pinned to one core of its own (one network thread, one worker);
// nginx runs on other cores, wrk on others again. wrk posts map clicks of many
// sessions opened through nginx, each with its own cookies and page token, so a
// request that reached another host than its session's would be refused and fail
// the run. The two set-ups take turns for the given rounds (five by default), so
// the one-host baseline is measured in the same run as the three hosts, round by
// round; the minimum, median and maximum of each side and of the rounds' own
// ratios are reported.
//
//   node apps/bench/scale-out.mjs [--duration S] [--rounds N] [--connections N]
//                                 [--build-dir DIR] [--json FILE]
//   environment: HOST_CPUS (default 0,1,2: one per host), NGINX_CPUS (3-6),
//   CLIENT_CPUS (7-10), NGINX_WORKERS (4), WRK_THREADS (4)
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startHost } from '../../tests/browser/support/host.mjs';
import { startNginx } from '../../tests/browser/support/nginx.mjs';

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const options = { duration: 5, rounds: 5, connections: 256, buildDir: 'build/release', json: '' };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '').replace(/-(\w)/g, (_, c) => c.toUpperCase());
  if (!(name in options) || process.argv[i + 1] === undefined) {
    console.error('usage: scale-out.mjs [--duration S] [--rounds N] [--connections N] [--build-dir DIR] [--json FILE]');
    process.exit(2);
  }
  options[name] = typeof options[name] === 'number' ? Number(process.argv[i + 1]) : process.argv[i + 1];
}
const hostCpus = (process.env.HOST_CPUS ?? '0,1,2').split(',');
const nginxCpus = process.env.NGINX_CPUS ?? '3-6';
const clientCpus = process.env.CLIENT_CPUS ?? '7-10';
const nginxWorkers = Number(process.env.NGINX_WORKERS ?? 4);
const wrkThreads = Number(process.env.WRK_THREADS ?? 4);
const hostBin = path.resolve(sourceDir, options.buildDir, 'apps/bench/orvista-bench-host');
if (!existsSync(hostBin)) {
  console.error(`scale-out: ${hostBin} is not built`);
  process.exit(1);
}
if (hostCpus.length < 3) {
  console.error('scale-out: HOST_CPUS names one core per host, three in all');
  process.exit(1);
}

// A map click as the page's bridge posts it (as apps/bench/host-load does).
const STATE_RECORD = '48.858370%5E2.294481%5E48.85904%5E2.294297%5E0%5E0%5E0%5E0%5E0%5E0%5E0%5E0%5E0%5E%5E10%5E48.85904%5E2.294297%5E412%5E187%5E0';
const CALLBACK_BODY = `ov-callback=MAP1.DoOnAsyncMapClick&ov-event=onMapClick&ov-changed=MAP1%2C&MAP1=${STATE_RECORD}`;

const work = mkdtempSync(path.join(os.tmpdir(), 'orvista-scale-out-'));
const running = [];
async function cleanup() {
  for (const server of running.reverse()) await server.stop().catch(() => {});
  rmSync(work, { recursive: true, force: true });
}

// Opens sessions through nginx: one "cookies token" line each for wrk's script.
async function openSessions(url, count, file) {
  const lines = [];
  for (let i = 0; i < count; ++i) {
    const page = await fetch(url);
    const body = await page.text();
    if (page.status !== 200) throw new Error(`page through nginx answered ${page.status}: ${body}`);
    const cookies = page.headers.getSetCookie().map((line) => line.split(';')[0]).join('; ');
    const token = /name="ov-token" value="([0-9a-f]{32})"/.exec(body)[1];
    const check = await fetch(url + 'callback', {
      method: 'POST', headers: { Cookie: cookies, 'Content-Type': 'application/x-www-form-urlencoded' },
      body: `${CALLBACK_BODY}&ov-token=${token}`,
    });
    const answer = await check.text();
    if (check.status !== 200 || !answer.includes('panTo')) throw new Error(`a map click failed: ${check.status} ${answer}`);
    lines.push(`${cookies.replaceAll(' ', '')} ${token}`);
  }
  writeFileSync(file, lines.join('\n') + '\n');
}

function wrkScript(sessionsFile) {
  const file = sessionsFile.replace(/\.txt$/, '.lua');
  writeFileSync(file, `
local sessions = {}
for line in io.lines("${sessionsFile}") do
  local cookies, token = line:match("(%S+) (%S+)")
  sessions[#sessions + 1] = { cookie = cookies:gsub(";", "; "), body = "${CALLBACK_BODY}&ov-token=" .. token }
end
-- Each wrk thread cycles through a slice of its own, so a session has one
-- request at a time, as from a browser page.
local next_thread = 0
function setup(thread)
  thread:set("slice", next_thread)
  next_thread = next_thread + 1
end
local per_thread = math.floor(#sessions / ${wrkThreads})
local index
function request()
  index = ((index or 0) + 1) % per_thread
  local s = sessions[slice * per_thread + index + 1]
  return wrk.format("POST", "/callback",
    { ["Cookie"] = s.cookie, ["Content-Type"] = "application/x-www-form-urlencoded" }, s.body)
end
`);
  return file;
}

function runWrk(url, script, seconds) {
  return new Promise((resolve, reject) => {
    const child = spawn('taskset', ['-c', clientCpus, 'wrk', '-t', String(wrkThreads), '-c',
      String(options.connections), '-d', `${seconds}s`, '--latency', '-s', script, url + 'callback']);
    let out = '';
    child.stdout.on('data', (chunk) => { out += chunk; });
    child.stderr.on('data', (chunk) => { out += chunk; });
    child.once('error', reject);
    child.once('exit', (code) => {
      if (code !== 0) return reject(new Error(`wrk failed:\n${out}`));
      if (/Non-2xx/.test(out)) return reject(new Error(`callbacks were refused through nginx:\n${out}`));
      resolve(Number(/Requests\/sec:\s+([\d.]+)/.exec(out)[1]));
    });
  });
}

try {
  for (const tool of ['wrk', 'taskset']) execFileSync('which', [tool], { stdio: 'ignore' });
  const env = { ORVISTA_TRUSTED_PROXY: '127.0.0.1', ORVISTA_NEW_SESSIONS_PER_MINUTE: '0' };
  const hostPorts = [];
  for (const cpu of hostCpus.slice(0, 3)) {
    const host = await startHost('taskset', ['-c', cpu, hostBin, '--port', '0', '--threads', '1'], { env });
    running.push(host);
    hostPorts.push(new URL(host.url).port);
  }
  const launcher = ['taskset', '-c', nginxCpus];
  const setups = [];
  for (const count of [1, 3]) {
    const nginx = await startNginx(hostPorts.slice(0, count), { workers: nginxWorkers, launcher });
    running.push(nginx);
    const sessions = path.join(work, `sessions-${count}.txt`);
    await openSessions(nginx.url, options.connections * 4, sessions);
    setups.push({ count, nginx, script: wrkScript(sessions), rates: [] });
  }
  for (const s of setups) await runWrk(s.nginx.url, s.script, 2); // warm up
  for (let round = 0; round < options.rounds; ++round) {
    for (const s of setups) s.rates.push(await runWrk(s.nginx.url, s.script, options.duration));
  }
  const spread = (values) => {
    const v = [...values].sort((a, b) => a - b);
    const m = v.length >> 1;
    return { min: v[0], median: v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2, max: v[v.length - 1] };
  };
  const [one, three] = setups.map((s) => spread(s.rates));
  const rounds = spread(setups[1].rates.map((rate, i) => rate / setups[0].rates[i]));
  const ratio = three.median / one.median;
  const n = (x) => Math.round(x).toLocaleString('en-US');
  const range = (x, f) => `${f(x.min)} / ${f(x.median)} / ${f(x.max)}`;
  console.log(`scale-out: map-click callbacks through nginx (${nginxWorkers} workers on CPUs ${nginxCpus}), ` +
    `hosts on CPUs ${hostCpus.slice(0, 3).join(', ')} (one core each), wrk on ${clientCpus}, ` +
    `${options.connections} connections, ${options.rounds} alternating rounds of ${options.duration} s`);
  setups[0].rates.forEach((rate, i) => console.log(`  round ${i + 1}: 1 host ${n(rate)}/s | 3 hosts ${n(setups[1].rates[i])}/s`));
  console.log(`  min / median / max: 1 host ${range(one, n)}/s, 3 hosts ${range(three, n)}/s`);
  console.log(`  medians' ratio ${ratio.toFixed(2)} x; the rounds' own ratios ${range(rounds, (x) => x.toFixed(2))} x`);
  if (options.json) {
    writeFileSync(options.json, JSON.stringify({ oneHost: one, threeHosts: three, rounds, ratio }));
  }
} catch (error) {
  console.error(`scale-out: ${error.message}`);
  process.exitCode = 1;
} finally {
  await cleanup();
}

// The host as a process: its command line, its health check, its stop on a
// signal, and how it behaves when it runs out of file descriptors.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';

import { buildDir, startHost, testHostExecutable } from './support/host.mjs';
import { mapHostExecutable } from './support/maphost.mjs';

const demo = path.join(buildDir(), 'apps/demo/orvista-demo');

// CPU time (user + system) the process has used, in clock ticks.
function cpuTicks(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

// The resident set of the process, in MB.
function residentMB(pid) {
  return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
}

function connect(url) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve) => {
    const socket = net.connect({ host: hostname, port: Number(port) });
    socket.once('connect', () => resolve(socket));
    socket.once('error', () => resolve(null));
  });
}

test('a --port that is not a number from 1 to 65535 is refused with exit code 2', () => {
  for (const port of ['abc', '70000', '-1', '8080x', '']) {
    const run = spawnSync(demo, ['--port', port], { encoding: 'utf8', timeout: 5000 });
    assert.equal(run.status, 2, `--port '${port}': ${run.stderr}`);
    assert.match(run.stderr, /--port wants a number from 1 to 65535/);
  }
});

test('a base path or TLS file that cannot be used stops the start with exit code 2 and the reason', () => {
  const cases = [
    [{ ORVISTA_BASE_PATH: 'maps app' }, /ORVISTA_BASE_PATH "maps app" is not a path/],
    [{ ORVISTA_TLS_CERT_FILE: '/nonexistent/cert.pem' }, /needs both ORVISTA_TLS_CERT_FILE and ORVISTA_TLS_KEY_FILE/],
    [{ ORVISTA_TLS_CERT_FILE: '/nonexistent/cert.pem', ORVISTA_TLS_KEY_FILE: '/nonexistent/key.pem' },
      /cannot read the TLS certificate file "\/nonexistent\/cert.pem": No such file/],
  ];
  for (const [env, reason] of cases) {
    const run = spawnSync(demo, ['--port', '0'], { encoding: 'utf8', timeout: 5000, env: { ...process.env, ...env } });
    assert.equal(run.status, 2, `${JSON.stringify(env)}: ${run.stderr}`);
    assert.match(run.stderr, reason);
  }
});

test('a setting with a value it does not allow stops the start with exit code 2 and one line', () => {
  const cases = [
    [{ ORVISTA_HOST_PORT: 'abc' }, 'ORVISTA_HOST_PORT "abc" is not a whole number from 0 to 65535 (0: any free port)'],
    [{ ORVISTA_GEOCODING_PROVIDER: 'Nominatim' }, 'ORVISTA_GEOCODING_PROVIDER "Nominatim" is not nominatim'],
    [{ ORVISTA_LEAFLET_DIR: '/nonexistent/leaflet' }, 'ORVISTA_LEAFLET_DIR "/nonexistent/leaflet" is not a folder holding'],
  ];
  for (const [env, line] of cases) {
    const run = spawnSync(demo, ['--port', '0'], { encoding: 'utf8', timeout: 5000, env: { ...process.env, ...env } });
    assert.equal(run.status, 2, `${JSON.stringify(env)}: ${run.stderr}`);
    assert.ok(run.stderr.startsWith(`cannot start the host: ${line}`), run.stderr);
    assert.equal(run.stderr.trimEnd().split('\n').length, 1, run.stderr);
  }
});

test('a port already taken stops the demo and the examples with exit code 2 and the address and reason', async () => {
  const taken = net.createServer();
  await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
  const { port } = taken.address();
  try {
    const programs = [[demo, ['--port', String(port)], {}],
      ...['markers', 'click-markers', 'route'].map((name) =>
        [path.join(buildDir(), 'examples', name, `orvista-example-${name}`), [], { ORVISTA_HOST_PORT: String(port) }])];
    for (const [program, args, env] of programs) {
      const run = spawnSync(program, args, { encoding: 'utf8', timeout: 5000, env: { ...process.env, ...env } });
      assert.equal(run.status, 2, `${program}: ${run.stderr}`);
      assert.equal(run.stderr, `cannot start the host: cannot listen on 127.0.0.1:${port}: Address already in use\n`);
    }
  } finally {
    await new Promise((resolve) => taken.close(resolve));
  }
});

test('/healthz answers, and SIGTERM stops the host with exit code 0', async () => {
  const host = await startHost(testHostExecutable(), ['--port', '0']);
  const health = await fetch(new URL('/healthz', host.url));
  assert.equal(health.status, 200);
  assert.equal(await health.text(), 'ok\n');
  assert.equal(health.headers.get('set-cookie'), null);
  process.kill(host.pid, 'SIGTERM');
  assert.deepEqual(await host.exited, { code: 0, signal: null });
});

test('out of descriptors the host waits instead of spinning, and serves again once they free up', async () => {
  // A descriptor limit of 64, and a connection cap above it, so that accepting
  // really runs out of descriptors.
  const host = await startHost('/bin/bash',
    ['-c', 'ulimit -n 64 && exec "$0" --port 0', testHostExecutable()],
    { env: { ORVISTA_MAX_CONNECTIONS: '1000' } });
  try {
    const sockets = [];
    for (let i = 0; i < 120; ++i) sockets.push(await connect(host.url));
    await new Promise((resolve) => setTimeout(resolve, 300));
    const before = cpuTicks(host.pid);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const used = cpuTicks(host.pid) - before;
    // A spinning accept loop burns a whole core: about 100 ticks a second.
    assert.ok(used < 30, `the host used ${used} ticks in one second while out of descriptors`);
    for (const socket of sockets) socket?.destroy();
    await new Promise((resolve) => setTimeout(resolve, 300));
    const page = await fetch(host.url);
    assert.equal(page.status, 200);
  } finally {
    await host.stop();
  }
});

test('after a load, once its sessions have expired, the host gives their memory back', async () => {
  // Sessions idle for 2 s expire and are swept within a second or so after that.
  const host = await startHost(mapHostExecutable(), ['--scenario', 'markers', '--port', '0'], {
    env: { ORVISTA_SESSION_IDLE_SECONDS: '2', ORVISTA_NEW_SESSIONS_PER_MINUTE: '0' },
  });
  const agent = new http.Agent({ keepAlive: true, maxSockets: 16 });
  const newSession = () => new Promise((resolve, reject) => {
    http.get(host.url, { agent }, (response) => response.resume().on('end', resolve)).on('error', reject);
  });
  try {
    const start = residentMB(host.pid);
    for (let made = 0; made < 4000; made += 50) await Promise.all(Array.from({ length: 50 }, newSession));
    agent.destroy();
    const peak = residentMB(host.pid);
    assert.ok(peak - start > 20, `4,000 map sessions took only ${(peak - start).toFixed(1)} MB`);
    let after = peak;
    for (let waited = 0; waited < 10000 && after - start > 0.3 * (peak - start); waited += 250) {
      await new Promise((resolve) => setTimeout(resolve, 250));
      after = residentMB(host.pid);
    }
    assert.ok(after - start <= 0.3 * (peak - start),
      `resident ${start.toFixed(1)} MB at the start, ${peak.toFixed(1)} at the peak, ${after.toFixed(1)} after idling`);
  } finally {
    await host.stop();
  }
});

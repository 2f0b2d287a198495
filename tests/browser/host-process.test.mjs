// The host as a process: its command line, its health check, its stop on a
// signal, and how it behaves when it runs out of file descriptors.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import { buildDir, startHost, testHostExecutable } from './support/host.mjs';

const demo = path.join(buildDir(), 'apps/demo/orvista-demo');

// CPU time (user + system) the process has used, in clock ticks.
function cpuTicks(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);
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

// Runs nginx with the scale-out recipe of deploy/nginx as an unprivileged child
// process: its own prefix, pid, logs and temp folders in a fresh folder, listening
// on a loopback port. The recipe is used as shipped; only its listen address and
// its upstream hosts are replaced.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync, chmodSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { freePort } from './ports.mjs';

const sourceDir = process.env.ORVISTA_SOURCE_DIR
  ?? path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export const recipePath = path.join(sourceDir, 'deploy/nginx/orvista.conf');

export function nginxExecutable() {
  if (process.env.ORVISTA_NGINX) return process.env.ORVISTA_NGINX;
  try {
    return execFileSync('which', ['nginx'], { encoding: 'utf8' }).trim();
  } catch { /* not on PATH: Debian puts it in /usr/sbin */ }
  if (existsSync('/usr/sbin/nginx')) return '/usr/sbin/nginx';
  throw new Error('nginx not found: install nginx-light or set ORVISTA_NGINX');
}

// The recipe with nginx listening on listenPort and the given host ports as its
// upstream servers (each keeps the recipe's server parameters).
export function scaleOutConfig(listenPort, hostPorts) {
  const recipe = readFileSync(recipePath, 'utf8');
  const listen = /listen 127\.0\.0\.1:8080;/;
  const servers = /^( *)server 127\.0\.0\.1:808[1-9]( [^\n]*)?;\n/gm;
  const lines = [...recipe.matchAll(servers)];
  if (!listen.test(recipe) || lines.length === 0) {
    throw new Error(`${recipePath} no longer has the listen and server lines this test replaces`);
  }
  const [, indent, parameters = ''] = lines[0];
  const upstream = hostPorts.map((port) => `${indent}server 127.0.0.1:${port}${parameters};\n`).join('');
  let first = true;
  return recipe
    .replace(listen, `listen 127.0.0.1:${listenPort};`)
    .replace(servers, () => {
      const text = first ? upstream : '';
      first = false;
      return text;
    });
}

// Starts nginx in front of the hosts; resolves once GET /healthz answers through it.
// Returns { url, port, folder, errorLog(), stop() }.
// launcher: a command that nginx is started under (e.g. ['taskset', '-c', '3-6']).
export async function startNginx(hostPorts, { workers = 1, launcher = [], timeoutMs = 10000 } = {}) {
  const port = await freePort();
  const folder = mkdtempSync(path.join(os.tmpdir(), 'orvista-nginx-'));
  chmodSync(folder, 0o755); // run as root, nginx's workers are another user
  mkdirSync(path.join(folder, 'temp'));
  writeFileSync(path.join(folder, 'orvista.conf'), scaleOutConfig(port, hostPorts));
  const temp = (name) => `${name}_temp_path ${path.join(folder, 'temp', name)};`;
  writeFileSync(path.join(folder, 'nginx.conf'), [
    `worker_processes ${workers};`,
    `pid ${path.join(folder, 'nginx.pid')};`,
    `error_log ${path.join(folder, 'error.log')} warn;`,
    'events { worker_connections 4096; }',
    'http {',
    '  access_log off;',
    `  ${['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map(temp).join('\n  ')}`,
    `  include ${path.join(folder, 'orvista.conf')};`,
    '}',
    '',
  ].join('\n'));
  writeFileSync(path.join(folder, 'error.log'), '');
  const [program, ...launcherArgs] = [...launcher, nginxExecutable()];
  const child = spawn(program, [
    ...launcherArgs, '-p', folder, '-c', path.join(folder, 'nginx.conf'), '-e', path.join(folder, 'error.log'),
    '-g', 'daemon off;',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  const killOnExit = () => child.kill('SIGKILL');
  process.once('exit', killOnExit);
  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const errorLog = () => readFileSync(path.join(folder, 'error.log'), 'utf8');
  const url = `http://127.0.0.1:${port}/`;

  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (child.exitCode !== null) {
      const log = errorLog();
      rmSync(folder, { recursive: true, force: true });
      throw new Error(`nginx ended at start:\n${stderr}${log}`);
    }
    try {
      const health = await fetch(url + 'healthz');
      if (health.ok && (await health.text()) === 'ok\n') break;
    } catch { /* not listening yet */ }
    if (Date.now() > deadline) {
      child.kill('SIGKILL');
      const log = errorLog();
      await exited;
      rmSync(folder, { recursive: true, force: true });
      throw new Error(`nginx did not answer /healthz within ${timeoutMs} ms:\n${stderr}${log}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }

  return {
    url,
    port,
    folder,
    errorLog,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
        await exited;
        clearTimeout(killer);
      }
      process.removeListener('exit', killOnExit);
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

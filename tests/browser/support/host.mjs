// Starts a host program for a browser test: the program prints its URL on the first
// line of standard output; every later line is kept (and can be waited for), and the
// program is ended by stop().
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const sourceDir = process.env.ORVISTA_SOURCE_DIR
  ?? path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// The build tree whose programs the tests run (ctest sets ORVISTA_BUILD_DIR).
export function buildDir() {
  return process.env.ORVISTA_BUILD_DIR ?? path.join(sourceDir, 'build/release');
}

// The path of the host's own test program (probe controls).
export function testHostExecutable() {
  return path.join(buildDir(), 'apps/testhost/orvista-testhost');
}

// Starts `executable args...` and resolves once it has printed its URL.
// Returns { url, pid, exited, lines, stderr(), waitForLine(predicate, timeoutMs), stop() };
// `exited` resolves with { code, signal } once the program has ended.
export async function startHost(executable, args = [], { env = {}, timeoutMs = 15000 } = {}) {
  const child = spawn(executable, args, {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  // Should the test end without stop(), the program ends with it.
  const killOnExit = () => child.kill('SIGKILL');
  process.once('exit', killOnExit);
  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => { stderr += chunk; });

  const lines = [];
  let waiters = [];
  let resolveUrl;
  let rejectUrl;
  const urlLine = new Promise((resolve, reject) => { resolveUrl = resolve; rejectUrl = reject; });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  exited.then(({ code, signal }) =>
    rejectUrl(new Error(`${executable} ended (code ${code}, signal ${signal}) before printing its URL:\n${stderr}`)));
  child.once('error', (error) => rejectUrl(error));

  let first = true;
  createInterface({ input: child.stdout }).on('line', (line) => {
    if (first) {
      first = false;
      resolveUrl(line.trim());
      return;
    }
    lines.push(line);
    const still = [];
    for (const waiter of waiters) if (!waiter.check()) still.push(waiter);
    waiters = still;
  });

  const timer = setTimeout(() => rejectUrl(new Error(`${executable} printed no URL within ${timeoutMs} ms:\n${stderr}`)), timeoutMs);
  let url;
  try {
    url = await urlLine;
  } catch (error) {
    child.kill('SIGKILL');
    throw error;
  } finally {
    clearTimeout(timer);
  }

  return {
    url,
    pid: child.pid,
    exited,
    lines,
    stderr: () => stderr,
    // Resolves with the first kept line (from the start) that satisfies predicate.
    waitForLine(predicate, waitMs = 10000) {
      return new Promise((resolve, reject) => {
        let index = 0;
        const waiter = {
          check() {
            for (; index < lines.length; ++index) {
              if (predicate(lines[index])) {
                clearTimeout(waiter.timer);
                resolve(lines[index]);
                return true;
              }
            }
            return false;
          },
        };
        if (waiter.check()) return;
        waiter.timer = setTimeout(() => {
          waiters = waiters.filter((w) => w !== waiter);
          reject(new Error(`no matching line within ${waitMs} ms; lines so far:\n${lines.join('\n')}`));
        }, waitMs);
        waiters.push(waiter);
      });
    },
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill('SIGTERM');
      const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(killer);
      process.removeListener('exit', killOnExit);
    },
  };
}

// The host serving HTTPS itself, probed with openssl's own client: which protocol
// versions and cipher suites a handshake may settle on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';

import { startHost, testHostExecutable } from './support/host.mjs';

let certificateDir;
let host;

const tlsEnv = () => ({
  ORVISTA_TLS_CERT_FILE: path.join(certificateDir, 'cert.pem'),
  ORVISTA_TLS_KEY_FILE: path.join(certificateDir, 'key.pem'),
});

before(async () => {
  // An RSA certificate: with one, a server could offer static-RSA key exchange.
  certificateDir = mkdtempSync(path.join(os.tmpdir(), 'orvista-tls-'));
  execFileSync('openssl', [
    'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=127.0.0.1',
    '-keyout', path.join(certificateDir, 'key.pem'), '-out', path.join(certificateDir, 'cert.pem'),
  ], { stdio: 'ignore' });
  host = await startHost(testHostExecutable(), ['--port', '0'], { env: tlsEnv() });
});

after(async () => {
  await host?.stop();
  if (certificateDir) rmSync(certificateDir, { recursive: true, force: true });
});

// One handshake by `openssl s_client` with the given options; the suite agreed on,
// or null when the handshake failed.
function handshake(options) {
  const { port } = new URL(host.url);
  const run = spawnSync('openssl', ['s_client', '-connect', `127.0.0.1:${port}`, ...options], {
    input: '', encoding: 'utf8', timeout: 10000,
  });
  const agreed = /Cipher is (\S+)/.exec(run.stdout)?.[1];
  return run.status === 0 && agreed && agreed !== '(NONE)' ? agreed : null;
}

test('TLS 1.2 settles only on forward-secret AEAD suites; TLS 1.3 as it comes', () => {
  // The client's own security level is lowered so that it offers what it is asked to.
  const refused = [
    'AES128-SHA256', // static RSA, CBC
    'AES256-GCM-SHA384', // static RSA, AEAD
    'ECDHE-RSA-AES128-SHA256', // ECDHE, CBC
    'ECDHE-RSA-AES256-SHA', // ECDHE, CBC with SHA-1
    'DHE-RSA-AES128-GCM-SHA256', // finite-field DHE
  ];
  for (const suite of refused)
    assert.equal(handshake(['-tls1_2', '-cipher', `${suite}@SECLEVEL=0`]), null, suite);
  for (const suite of ['ECDHE-RSA-AES128-GCM-SHA256', 'ECDHE-RSA-AES256-GCM-SHA384',
    'ECDHE-RSA-CHACHA20-POLY1305'])
    assert.equal(handshake(['-tls1_2', '-cipher', suite]), suite);
  // Offered everything, a TLS 1.2 client gets an ECDHE AEAD suite.
  assert.match(handshake(['-tls1_2', '-cipher', 'ALL@SECLEVEL=0']), /^ECDHE-RSA-(AES\d+-GCM|CHACHA20)/);
  assert.equal(handshake(['-tls1_3', '-ciphersuites', 'TLS_AES_128_GCM_SHA256']),
    'TLS_AES_128_GCM_SHA256');
  assert.equal(handshake(['-tls1_1', '-cipher', 'ALL@SECLEVEL=0']), null);
});

// The headers of one answer over HTTPS from url, trusting this test's certificate.
function headersOver(url, target) {
  return new Promise((resolve, reject) => {
    https.get(new URL(target, url), { ca: readFileSync(path.join(certificateDir, 'cert.pem')), checkServerIdentity: () => undefined },
      (response) => { response.resume(); response.on('end', () => resolve(response.headers)); }).on('error', reject);
  });
}

test('answers over HTTPS carry Strict-Transport-Security unless ORVISTA_HSTS is off', async () => {
  for (const target of ['/', '/host.js', '/healthz', '/no-such-file'])
    assert.equal((await headersOver(host.url, target))['strict-transport-security'], 'max-age=31536000', target);
  const off = await startHost(testHostExecutable(), ['--port', '0'], { env: { ...tlsEnv(), ORVISTA_HSTS: 'off' } });
  try {
    assert.equal((await headersOver(off.url, '/'))['strict-transport-security'], undefined);
  } finally {
    await off.stop();
  }
});

// The map page served as a deployment serves it: under a base path behind a
// proxy, and over HTTPS by the host itself with a certificate made here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser } from './support/chromium.mjs';
import { startHost } from './support/host.mjs';
import { openMapPage, callbacksSettled, mapBox, mapHostExecutable } from './support/maphost.mjs';

let browser;
let certificateDir;

before(async () => {
  browser = await launchBrowser();
  certificateDir = mkdtempSync(path.join(os.tmpdir(), 'orvista-tls-'));
  execFileSync('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
    '-keyout', path.join(certificateDir, 'key.pem'), '-out', path.join(certificateDir, 'cert.pem'),
  ], { stdio: 'ignore' });
});

after(async () => {
  await browser?.close();
  if (certificateDir) rmSync(certificateDir, { recursive: true, force: true });
});

// Loads a markers page in its own browser context: the model's markers arrive in
// the answer to the first tiles-loaded callback; a real click on the map is a
// second callback, whose answer deletes the second marker.
async function loadMapAndClick(context, env) {
  const session = await openMapPage(context, 'markers-delete', { env });
  try {
    const { page, waitForEvent } = session;
    await waitForEvent('OnAsyncDownloadFinish');
    await page.waitForFunction(() => allmarkers.length === 3);
    const box = await mapBox(page);
    await page.mouse.click(box.x + box.width * 0.25, box.y + box.height * 0.75);
    await waitForEvent('OnAsyncMapClick');
    await page.waitForFunction(() => allmarkers.length === 2);
    await callbacksSettled(page);
    assert.deepEqual(page.scriptErrors, []);
    return { url: session.host.url, cookies: await context.cookies() };
  } finally {
    await session.stop();
  }
}

function sessionCookie(cookies) {
  const cookie = cookies.find((c) => c.name === 'ovsid');
  assert.ok(cookie, 'the page set its session cookie');
  return cookie;
}

test('under a base path the page, its callbacks and its files live below it', async () => {
  const context = await browser.newContext();
  try {
    const { url, cookies } = await loadMapAndClick(context, { ORVISTA_BASE_PATH: '/maps-app' });
    assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/maps-app\/$/);
    const cookie = sessionCookie(cookies);
    assert.equal(cookie.path, '/maps-app/');
    assert.equal(cookie.secure, false);
  } finally {
    await context.close();
  }
});

test('over HTTPS with a self-signed certificate the page works and its cookie is Secure', async () => {
  const certificate = path.join(certificateDir, 'cert.pem');
  const env = {
    ORVISTA_TLS_CERT_FILE: certificate,
    ORVISTA_TLS_KEY_FILE: path.join(certificateDir, 'key.pem'),
    ORVISTA_BASE_PATH: '/secure',
  };
  // The browser is told to accept this test's own certificate; a client that
  // trusts it as its only authority must accept the host too.
  const context = await browser.newContext({ ignoreHTTPSErrors: true });
  try {
    const { url, cookies } = await loadMapAndClick(context, env);
    assert.match(url, /^https:\/\/127\.0\.0\.1:\d+\/secure\/$/);
    const cookie = sessionCookie(cookies);
    assert.equal(cookie.secure, true);
    assert.equal(cookie.httpOnly, true);
  } finally {
    await context.close();
  }

  const host = await startHost(mapHostExecutable(), ['--scenario', 'markers', '--port', '0'], { env });
  try {
    const answer = await new Promise((resolve, reject) => {
      https.get(host.url, { ca: readFileSync(certificate) }, (response) => {
        response.resume();
        response.on('end', () => resolve(response));
      }).on('error', reject);
    });
    assert.equal(answer.statusCode, 200);
    assert.match(answer.headers['set-cookie'][0], /; Path=\/secure\/; HttpOnly; SameSite=Strict; Secure$/);
  } finally {
    await host.stop();
  }
});

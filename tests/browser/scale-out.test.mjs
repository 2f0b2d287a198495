// The scale-out recipe of deploy/nginx in front of three test hosts on loopback
// ports: every session's callbacks reach the host that made it, a host that goes
// away ends only its own sessions (their next request says so, and starting again
// lands on a host that is there), and a page in the browser shows it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/chromium.mjs';
import { startHost, testHostExecutable } from './support/host.mjs';
import { startNginx } from './support/nginx.mjs';

const labels = ['h1', 'h2', 'h3'];
const hosts = new Map(); // label -> host
let nginx;
let browser;

before(async () => {
  for (const label of labels) {
    hosts.set(label, await startHost(testHostExecutable(), ['--port', '0', '--label', label],
      { env: { ORVISTA_TRUSTED_PROXY: '127.0.0.1' } }));
  }
  nginx = await startNginx([...hosts.values()].map((host) => new URL(host.url).port));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await nginx?.stop();
  for (const host of hosts.values()) await host.stop();
});

// A visitor without a browser: keeps its cookies as a browser does (a cookie sent
// with Max-Age=0 is dropped) and the token of the last page it loaded.
class Visitor {
  cookies = new Map();
  token = '';
  setCookies = [];

  async request(target, init = {}) {
    const headers = { ...init.headers };
    if (this.cookies.size > 0) {
      headers.Cookie = [...this.cookies].map(([name, value]) => `${name}=${value}`).join('; ');
    }
    const response = await fetch(new URL(target, nginx.url), { ...init, headers, redirect: 'manual' });
    this.setCookies = response.headers.getSetCookie();
    for (const line of this.setCookies) {
      const [pair, ...attributes] = line.split(';');
      const [name, value] = pair.split('=');
      if (attributes.some((a) => a.trim().toLowerCase() === 'max-age=0')) this.cookies.delete(name);
      else this.cookies.set(name, value);
    }
    return { status: response.status, headers: response.headers, body: await response.text() };
  }

  async loadPage() {
    const page = await this.request('/');
    assert.equal(page.status, 200, page.body);
    this.token = /name="ov-token" value="([0-9a-f]{32})"/.exec(page.body)[1];
    return page;
  }

  // The probe's echo: resolves with the label of the host that answered, or the refusal.
  async echo(value) {
    const body = new URLSearchParams({
      'ov-callback': 'PROBE1.DoOnAsyncEcho', 'ov-token': this.token, 'ov-event': 'onEcho',
      'ov-changed': 'PROBE1,', PROBE1: value,
    });
    const answer = await this.request('/callback', { method: 'POST', body });
    if (answer.status !== 200) return answer;
    const echoed = /OVTest\.log\.push\("(h\d):PROBE1=([^"]*)"\)/.exec(answer.body);
    assert.ok(echoed, answer.body);
    assert.equal(echoed[2], value); // its own session's state, not another's
    return { ...answer, host: echoed[1] };
  }
}

// Opens count sessions through nginx; each is told which host made it.
async function openSessions(count) {
  return Promise.all(Array.from({ length: count }, async (_, i) => {
    const visitor = new Visitor();
    const page = await visitor.loadPage();
    assert.ok(visitor.cookies.has('ovroute') && visitor.cookies.has('ovsid'), page.headers.get('set-cookie'));
    visitor.host = (await visitor.echo(`first ${i}`)).host;
    assert.deepEqual(visitor.setCookies, []); // nginx's routing cookie is set once
    return visitor;
  }));
}

function countByHost(visitors) {
  const counts = Object.fromEntries(labels.map((label) => [label, 0]));
  for (const visitor of visitors) counts[visitor.host] += 1;
  return counts;
}

test('each session\'s callbacks always reach the host that made it', async () => {
  const visitors = await openSessions(60);
  // Browsers without a cookie are spread over every host.
  const counts = countByHost(visitors);
  for (const label of labels) assert.ok(counts[label] >= 5, JSON.stringify(counts));
  for (let round = 0; round < 5; ++round) {
    const answers = await Promise.all(visitors.map((v, i) => v.echo(`round ${round} of ${i}`)));
    answers.forEach((answer, i) => assert.equal(answer.host, visitors[i].host));
  }
  assert.equal(nginx.errorLog().match(/\[(error|crit|alert|emerg)\]/g), null, nginx.errorLog());
});

test('a host that goes away ends its own sessions only, and starting again finds a host', async () => {
  const visitors = await openSessions(45);
  const gone = 'h2';
  await hosts.get(gone).stop();
  const lost = visitors.filter((v) => v.host === gone);
  const kept = visitors.filter((v) => v.host !== gone);
  assert.ok(lost.length > 0 && kept.length > 0);
  for (const visitor of lost) {
    const answer = await visitor.echo('lost');
    assert.equal(answer.status, 403);
    assert.equal(answer.headers.get('x-orvista-session'), 'ended');
    assert.equal(visitor.cookies.has('ovsid'), false); // cleared with the answer
  }
  // Before and after nginx has left the host out, the others keep their hosts.
  for (let round = 0; round < 2; ++round) {
    for (const visitor of kept) assert.equal((await visitor.echo(`kept ${round}`)).host, visitor.host);
  }
  // Starting again: a new session on a host that is there, which keeps it.
  for (const visitor of lost) {
    await visitor.loadPage();
    const first = (await visitor.echo('again')).host;
    assert.notEqual(first, gone);
    for (let i = 0; i < 3; ++i) assert.equal((await visitor.echo(`again ${i}`)).host, first);
  }
});

test('in the browser, a page whose host went away says the session ended and starts again elsewhere', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  const echo = (value) => page.evaluate(async (v) => {
    PROBE1Fire(v, 'Echo');
    await OVHost.idle();
    return OVTest.log.at(-1);
  }, value);
  await page.goto(nginx.url);
  const [home] = (await echo('hello')).split(':');
  assert.ok(hosts.has(home) && home !== 'h2'); // h2 went away in the test before
  await hosts.get(home).stop();

  await echo('lost');
  const dialog = page.getByRole('alertdialog', { name: 'Session ended' });
  await dialog.waitFor();
  await Promise.all([page.waitForNavigation(), dialog.getByRole('link', { name: 'Start again' }).click()]);
  const [next] = (await echo('again')).split(':');
  assert.notEqual(next, home);
  assert.equal((await echo('and again')).split(':')[0], next);
  assert.deepEqual(pageErrors, []);
  await context.close();
});

// A small static file server on 127.0.0.1 for the browser tests: serves web/ at "/"
// (with the web files that the build makes, such as the basemap's data, from the
// build tree), Debian's Leaflet folder at "/leaflet/" and the test pages at
// "/pages/", plus any extra routes a test adds (a path prefix mapped to a folder, a
// list of folders tried in order, or a handler).
import http from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../../..');
export const leafletDir = process.env.ORVISTA_LEAFLET_DIR || '/usr/share/javascript/leaflet';
const generatedWebDir = path.join(process.env.ORVISTA_BUILD_DIR ?? path.join(repoRoot, 'build/release'), 'generated/web');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.png': 'image/png', '.svg': 'image/svg+xml', '.json': 'application/json',
  '.map': 'application/json', '': 'text/javascript; charset=utf-8', // the maps loader "maps/api/js" has no extension
};

// web/ and, after it, the web files that the build makes.
export function webFolders() {
  return [path.join(repoRoot, 'web'), generatedWebDir];
}

export function defaultMounts() {
  return {
    '/leaflet/': leafletDir,
    '/pages/': path.join(repoRoot, 'tests/browser/pages'),
    '/': webFolders(),
  };
}

// mounts: { '/prefix/': '/folder' | (req, res, rest) => void }; the longest prefix wins.
export async function startStaticServer(mounts = defaultMounts()) {
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    const prefix = prefixes.find((p) => url.pathname.startsWith(p));
    if (!prefix || (req.method !== 'GET' && req.method !== 'HEAD')) return send(res, 404, 'not found');
    const target = mounts[prefix];
    const rest = decodeURIComponent(url.pathname.slice(prefix.length));
    if (typeof target === 'function') return target(req, res, rest, url);
    for (const folder of [].concat(target)) {
      const file = path.resolve(folder, rest || 'index.html');
      if (file !== folder && !file.startsWith(path.resolve(folder) + path.sep)) return send(res, 403, 'forbidden');
      try {
        const info = await stat(file);
        if (!info.isFile()) continue;
        const body = await readFile(file);
        res.writeHead(200, {
          'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
          'content-length': body.length,
          'cache-control': 'no-store',
        });
        return res.end(req.method === 'HEAD' ? undefined : body);
      } catch { /* not in this folder */ }
    }
    send(res, 404, 'not found');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    port,
    url: `http://127.0.0.1:${port}`,
    requests,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
  };
}

function send(res, status, text) {
  res.writeHead(status, { 'content-type': 'text/plain; charset=utf-8' });
  res.end(text);
}

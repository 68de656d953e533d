// A loopback HTTP proxy that stands in for the internet the page needs: it answers the library
// addresses with the npm packages' own files and the web-font sheet with an empty one, over TLS
// with a certificate made here, so that the page's digest checks run on real bytes. Every other
// address is refused. The driven program routes through it when its environment names it.
'use strict';
const { createServer } = require('node:http');
const { TLSSocket, createSecureContext } = require('node:tls');
const { execFileSync } = require('node:child_process');
const { mkdtempSync, readFileSync, rmSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { root, libraryFiles } = require('../harness');

const fontHosts = ['fonts.googleapis.com', 'fonts.gstatic.com'];
const servedHosts = [...new Set([...Object.keys(libraryFiles).map((url) => new URL(url).hostname), ...fontHosts])];

// A self-signed certificate for every host the proxy serves; `dir` receives key.pem and cert.pem.
function makeCertificate(dir) {
  const key = join(dir, 'key.pem');
  const cert = join(dir, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1',
    '-nodes', '-days', '2', '-subj', '/CN=Lessora test proxy', '-keyout', key, '-out', cert,
    '-addext', `subjectAltName=${servedHosts.map((host) => `DNS:${host}`).join(',')}`], { stdio: 'ignore' });
  return { key, cert };
}

// `libraries` maps library addresses to files under the repository (harness.js's table by default).
// `requests` lists every address asked for, in order, with the status it got.
async function startLibraryProxy({ libraries = libraryFiles } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'lessora-proxy-'));
  const requests = [];
  const { key, cert } = makeCertificate(dir);
  const secureContext = createSecureContext({ key: readFileSync(key), cert: readFileSync(cert) });
  const cors = { 'Access-Control-Allow-Origin': '*' };

  const site = createServer((request, response) => {
    const url = `https://${request.headers.host}${request.url}`;
    const answer = (status, type, body) => {
      requests.push({ url, status });
      response.writeHead(status, { 'Content-Type': type, ...cors });
      response.end(body);
    };
    const host = new URL(url).hostname;
    if (libraries[url]) answer(200, 'text/javascript', readFileSync(join(root, libraries[url])));
    else if (host === 'fonts.googleapis.com') answer(200, 'text/css', '');
    else answer(404, 'text/plain', 'not served');
  });

  const proxy = createServer((request, response) => {
    requests.push({ url: request.url, status: 403 });
    response.writeHead(403).end();
  });
  // Tunnelled sockets leave the server's books, so they are kept here to be closed at the end.
  const tunnels = new Set();
  proxy.on('connect', (request, socket) => {
    const [host, port] = request.url.split(':');
    tunnels.add(socket);
    socket.on('close', () => tunnels.delete(socket));
    socket.on('error', () => {});
    if (port !== '443' || !servedHosts.includes(host)) {
      requests.push({ url: `https://${request.url}`, status: 403 });
      socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
      return;
    }
    socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
    const tls = new TLSSocket(socket, { isServer: true, secureContext });
    tls.on('error', () => {});
    site.emit('connection', tls);
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));

  return {
    requests,
    certificate: cert,
    // What the driven program reads to route through this proxy and trust its certificate.
    environment: {
      LESSORA_TEST_PROXY: `http://127.0.0.1:${proxy.address().port}`,
      LESSORA_TEST_CERTIFICATE: cert,
    },
    close: async () => {
      for (const socket of tunnels) socket.destroy();
      proxy.closeAllConnections();
      await new Promise((resolve) => proxy.close(resolve));
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

module.exports = { startLibraryProxy, servedHosts };

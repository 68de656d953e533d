// A stand-in learning record store on the loopback address: records every request (preflights
// included) and answers as an LRS would, or refuses, or never answers, or answers late.
'use strict';
const http = require('node:http');

function answerPreflight(res, cors) {
  res.writeHead(204, {
    ...cors, 'Access-Control-Allow-Methods': 'POST',
    'Access-Control-Allow-Headers': 'Content-Type, X-Experience-API-Version, Authorization',
  });
  res.end();
}

// `mode` (settable on the result): "ok" answers each statement with its id list, "refuse" with 500,
// "hang" never answers, "slow" answers as "ok" but each preflight only after a second.
function startLrs({ mode = 'ok' } = {}) {
  const requests = [];
  const hanging = [];
  const lrs = { mode, requests };
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => {
      requests.push({
        method: req.method, url: req.url, headers: req.headers, rawHeaders: req.rawHeaders,
        body: Buffer.concat(chunks).toString('utf8'),
      });
      const cors = { 'Access-Control-Allow-Origin': '*' };
      if (req.method === 'OPTIONS') {
        if (lrs.mode === 'slow') setTimeout(() => answerPreflight(res, cors), 1000);
        else answerPreflight(res, cors);
      } else if (lrs.mode === 'hang') {
        hanging.push(res);
      } else if (lrs.mode === 'refuse') {
        res.writeHead(500, { ...cors, 'Content-Type': 'text/plain' });
        res.end('refused');
      } else {
        res.writeHead(200, { ...cors, 'Content-Type': 'application/json', 'X-Experience-API-Version': '1.0.3' });
        res.end(JSON.stringify([`00000000-0000-4000-8000-${String(requests.length).padStart(12, '0')}`]));
      }
    });
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      done(Object.assign(lrs, {
        port, origin: `http://127.0.0.1:${port}`,
        // The statements posted so far, parsed, in the order they arrived.
        statements: () => requests.filter((r) => r.method === 'POST').map((r) => JSON.parse(r.body)),
        // Forgets what was received, drops unanswered requests and answers normally again.
        reset: () => {
          requests.length = 0;
          hanging.splice(0).forEach((res) => res.destroy());
          lrs.mode = 'ok';
        },
        close: () => new Promise((closed) => { server.closeAllConnections(); server.close(closed); }),
      }));
    });
  });
}

module.exports = { startLrs };

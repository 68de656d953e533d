// A stand-in learning record store on the loopback address: records every request (preflights
// included) and answers as an LRS would, or refuses, or never answers, or answers late.
'use strict';
const http = require('node:http');

function answerPreflight(res, cors, more = {}) {
  res.writeHead(204, {
    ...cors, 'Access-Control-Allow-Methods': 'POST',
    'Access-Control-Allow-Headers': 'Content-Type, X-Experience-API-Version, Authorization', ...more,
  });
  res.end();
}

// `mode` (settable on the result): "ok" answers each statement with its id list, "refuse" with 500,
// "hang" answers the preflights but never a statement, "slow" answers as "ok" but each preflight
// only after a second and lets none be cached, so that every statement waits for one, "late"
// answers the preflights at once and each statement as "ok" only after `lateBy` milliseconds.
function startLrs({ mode = 'ok', lateBy = 2000 } = {}) {
  const requests = [];
  const hanging = [];
  const timers = new Set();
  const lrs = { mode, requests };
  const later = (ms, answer) => {
    const timer = setTimeout(() => { timers.delete(timer); answer(); }, ms);
    timers.add(timer);
  };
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
        if (lrs.mode === 'slow') later(1000, () => answerPreflight(res, cors, { 'Access-Control-Max-Age': '0' }));
        else answerPreflight(res, cors);
      } else if (lrs.mode === 'hang') {
        hanging.push(res);
      } else if (lrs.mode === 'refuse') {
        res.writeHead(500, { ...cors, 'Content-Type': 'text/plain' });
        res.end('refused');
      } else {
        const id = `00000000-0000-4000-8000-${String(requests.length).padStart(12, '0')}`;
        const answer = () => {
          if (res.destroyed) return;
          res.writeHead(200, { ...cors, 'Content-Type': 'application/json', 'X-Experience-API-Version': '1.0.3' });
          res.end(JSON.stringify([id]));
        };
        if (lrs.mode === 'late') later(lateBy, answer);
        else answer();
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
        // Forgets what was received, refuses the requests left unanswered and answers normally
        // again. (A connection dropped under a request would make the browser send it once more.)
        reset: () => {
          requests.length = 0;
          hanging.splice(0).forEach((res) => {
            if (!res.destroyed) res.writeHead(500).end();
          });
          lrs.mode = 'ok';
        },
        close: () => new Promise((closed) => {
          timers.forEach(clearTimeout);
          server.closeAllConnections();
          server.close(closed);
        }),
      }));
    });
  });
}

module.exports = { startLrs };

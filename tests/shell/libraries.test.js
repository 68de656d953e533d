// The page's libraries reach the real window over TLS through a proxy of the test's own: with the
// proxy's certificate trusted and the npm packages' own files they run (PDF.js with its worker),
// and the checks they pass are real ones: a file that differs from its digest does not run, and
// without the certificate nothing is fetched at all.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { makeHome, startDriven } = require('./desktop');
const { startLibraryProxy } = require('./library-proxy');
const { libraryFiles } = require('../harness');
const { makePdf } = require('../pdf-fixtures');

const jszipAddress = 'https://cdn.jsdelivr.net/npm/jszip@3.10.1/dist/jszip.min.js';

// What the page finds of its libraries, and the pages PDF.js counts in a two-page PDF.
async function librariesInWindow({ libraries, trustCertificate }) {
  const proxy = await startLibraryProxy({ libraries });
  const home = makeHome();
  Object.assign(home.env, trustCertificate ? proxy.environment : { LESSORA_TEST_PROXY: proxy.environment.LESSORA_TEST_PROXY });
  let browser;
  try {
    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
    const pdf = (await makePdf([{ lines: ['One'] }, { lines: ['Two'] }])).toString('base64');
    const found = await browser.settle(`(async function () {
      var found = { jszip: typeof window.JSZip, pdfjs: window.pdfjsLib ? pdfjsLib.version : null, pages: null };
      if (window.pdfjsLib) {
        var bytes = Uint8Array.from(atob(args[0]), function (c) { return c.charCodeAt(0); });
        found.pages = (await pdfjsLib.getDocument({ data: bytes, isEvalSupported: false }).promise).numPages;
      }
      return found;
    })()`, pdf);
    return { ...found.value, served: proxy.requests.filter((r) => r.status === 200).map((r) => r.url) };
  } finally {
    await browser?.quit();
    await proxy.close();
    home.remove();
  }
}

const cases = [
  {
    name: 'the npm files over the trusted certificate run, PDF.js with its worker',
    libraries: libraryFiles, trustCertificate: true,
    expected: { jszip: 'function', pdfjs: '3.11.174', pages: 2 },
    served: [...Object.keys(libraryFiles), 'https://fonts.googleapis.com/css2?family=Inter:wght@400;500;600;700&display=swap'],
  },
  {
    name: 'a JSZip whose bytes differ from its digest does not run',
    libraries: { ...libraryFiles, [jszipAddress]: 'node_modules/jszip/dist/jszip.js' }, trustCertificate: true,
    expected: { jszip: 'undefined', pdfjs: '3.11.174', pages: 2 },
    served: [...Object.keys(libraryFiles), 'https://fonts.googleapis.com/css2?family=Inter:wght@400;500;600;700&display=swap'],
  },
  {
    name: 'without the proxy\'s certificate trusted nothing is fetched',
    libraries: libraryFiles, trustCertificate: false,
    expected: { jszip: 'undefined', pdfjs: null, pages: null },
    served: [],
  },
];

for (const { name, libraries, trustCertificate, expected, served } of cases) {
  test(name, async () => {
    const found = await librariesInWindow({ libraries, trustCertificate });
    assert.deepEqual({ jszip: found.jszip, pdfjs: found.pdfjs, pages: found.pages }, expected);
    assert.deepEqual([...new Set(found.served)].sort(), [...served].sort());
  });
}

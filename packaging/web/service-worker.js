// Fit Check's page as an app that plays offline: after one visit every file of the game is
// in a cache named by the build's content, and served from there.
//  - The page itself comes from the network whenever there is one, so that a new build on
//    the same address shows at once; without a network, from the cache.
//  - Once the page from the network is of another build than this worker's, the worker
//    serves nothing more from its cache (never a mix of two builds): the browser is already
//    installing the new build's worker, which caches the new files and deletes the old.
// scripts/make-web writes the build's name and its list of files in place of the two marks.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'fitcheck-' + BUILD;
let newerBuild = false;

self.addEventListener('install', (event) => {
  // Every file or none: a build whose files cannot all be had is not installed.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('fitcheck-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

async function page(request) {
  try {
    const response = await fetch(request);
    if (response.ok) {
      const text = await response.clone().text();
      const build = /<meta name="fitcheck-build" content="([^"]*)"/.exec(text);
      if (build && build[1] !== BUILD) newerBuild = true;
    }
    return response;
  } catch (offline) {
    const cached = await caches.match('index.html', { cacheName: CACHE });
    if (cached) return cached;
    throw offline;
  }
}

async function file(request) {
  if (!newerBuild) {
    const cached = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    if (cached) return cached;
  }
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? page(request) : file(request));
});

// The site's service worker: the page, its manifest and its icons kept at
// install in a cache named for this build, and answered from it first
// (whatever the address's game), so that the game plays offline.
"use strict";
const cacheName = "chinese-rings-@BUILD@";
const files = ["./", "index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png"];
self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});
self.addEventListener("fetch", (event) => {
    event.respondWith(caches.match(event.request, {ignoreSearch: true}).then((kept) => kept || fetch(event.request)));
});

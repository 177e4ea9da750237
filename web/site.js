// The site's page only (build-web/site/): its service worker keeps the page
// for play offline, and with the manifest lets the browser install it.
"use strict";
if (navigator.serviceWorker) {
    navigator.serviceWorker.register("sw.js").catch(() => {});
}

// The page's script: it hands clicks, taps and keys to the game (page.cpp),
// which maps them by its key table, and draws the view it answers with: the
// words, labels and names all come in the view. It paces the solve and the
// program's frames, as the game cannot wait.
"use strict";
(function () {
    const svg = "http://www.w3.org/2000/svg";
    const byId = (id) => document.getElementById(id);
    let game = null;  // the compiled game
    let view = null;  // what the game last answered
    let said = -1;    // the live region's lines last said
    let solveTimer = 0;
    let watch = null;  // the program's frames being shown: {frames, at, timer}
    let buttonsShown = "";

    // A call into the game with a text or a number, answered by the view.
    function call(name, argument) {
        if (typeof argument !== "string") {
            return JSON.parse(game.ccall(name, "string", ["number"], [argument === undefined ? 0 : argument]));
        }
        const size = game.lengthBytesUTF8(argument) + 1;
        const text = game._malloc(size);
        game.stringToUTF8(argument, text, size);
        try {
            return JSON.parse(game.ccall(name, "string", ["number"], [text]));
        } finally {
            game._free(text);
        }
    }

    function text(name) {
        return game.ccall(name, "string", [], []);
    }

    function element(name, attributes, parent, namespace) {
        const made = namespace ? document.createElementNS(namespace, name) : document.createElement(name);
        for (const [key, value] of Object.entries(attributes || {})) {
            made.setAttribute(key, value);
        }
        if (parent) {
            parent.appendChild(made);
        }
        return made;
    }

    function pace() {
        return Number(byId("pace").value);
    }

    // One ring's button: its post, its stretch of the bar, the ring on it or
    // hanging below, and its number. Each drawing is clipped to its own
    // button, so that the stretches make one bar and a click anywhere on a
    // ring's drawing reaches that ring.
    function ringDrawing(ring, tag, attributes) {
        const made = element(tag, Object.assign({class: "ring"}, attributes));
        const drawing = element("svg", {viewBox: "0 0 100 200", "aria-hidden": "true", focusable: "false"}, made, svg);
        element("line", {x1: 50, y1: 60, x2: 50, y2: 196, class: "post"}, drawing, svg);
        element("line", {x1: -2000, y1: 60, x2: 2100, y2: 60, class: "bar"}, drawing, svg);
        element("ellipse", {cx: 50, rx: 36, ry: 26, class: "hoop"}, drawing, svg);
        element("path", {class: "arrow"}, drawing, svg);
        element("text", {x: 50, y: 24, class: "mark"}, drawing, svg);
        element("span", {class: "number"}, made).textContent = ring;
        return made;
    }

    function ringButton(ring) {
        const button = ringDrawing(ring, "button", {type: "button", "data-ring": ring});
        button.addEventListener("click", () => show(call("pageRing", ring)));
        return button;
    }

    function drawRings() {
        const rings = byId("rings");
        while (rings.children.length !== view.rings.length) {
            if (rings.children.length < view.rings.length) {
                rings.appendChild(ringButton(rings.children.length + 1));
            } else {
                rings.lastChild.remove();
            }
        }
        // One ring in the tab order, the chosen one: the arrows choose, and the
        // focus goes with the choice, so that Space moves the ring in focus.
        const rover = Math.max(view.rings.findIndex((ring) => ring.chosen), 0);
        const focused = rings.contains(document.activeElement);
        view.rings.forEach((ring, at) => {
            const button = rings.children[at];
            button.tabIndex = at === rover ? 0 : -1;
            button.classList.toggle("on", ring.on);
            button.classList.toggle("movable", ring.mayMove);
            button.classList.toggle("together", ring.together);
            button.classList.toggle("chosen", ring.chosen);
            button.setAttribute("aria-label", ring.name);
            button.querySelector(".mark").textContent = ring.mark;
            button.querySelector("ellipse").setAttribute("cy", ring.on ? 60 : 150);
            button.querySelector(".arrow").setAttribute("d", !ring.moved ? ""
                : ring.on ? "M50 92 l-10 16 h20 z" : "M50 118 l-10 -16 h20 z");
        });
        if (focused && document.activeElement !== rings.children[rover]) {
            rings.children[rover].focus();
        }
    }

    // The road map: the start (S), the goal (G), where the rings are, and
    // the stretch from the start to there.
    function drawWay() {
        const way = byId("way");
        way.replaceChildren();
        const low = Math.min(0, view.way.now);
        const high = Math.max(view.way.goal, view.way.now);
        const x = (at) => 30 + (at - low) * 940 / Math.max(high - low, 1);
        element("line", {x1: x(low), y1: 20, x2: x(high), y2: 20, class: "road"}, way, svg);
        element("line", {x1: x(0), y1: 20, x2: x(view.way.now), y2: 20, class: "walked"}, way, svg);
        element("text", {x: x(0), y: 26, class: "end"}, way, svg).textContent = view.way.startMark;
        element("text", {x: x(view.way.goal), y: 26, class: "end"}, way, svg).textContent = view.way.goalMark;
        element("circle", {cx: x(view.way.now), cy: 20, r: 9, class: "here"}, way, svg);
        way.setAttribute("aria-label", view.way.name);
    }

    function drawButtons() {
        const shown = JSON.stringify(view.buttons);
        if (shown === buttonsShown) {
            return;
        }
        buttonsShown = shown;
        const buttons = byId("buttons");
        buttons.replaceChildren();
        for (const entry of view.buttons) {
            const button = element("button", {type: "button", "data-key": entry.key,
                                              "aria-keyshortcuts": entry.shortcut}, buttons);
            button.textContent = entry.text;
            element("kbd", {"aria-hidden": "true"}, button).textContent = entry.name;  // said as its shortcut
            button.addEventListener("click", () => takeKey(entry.key));
        }
    }

    // The help's top in view as it opens, and the focus back where it was
    // as it closes.
    let helpOpener = null;
    function drawHelp() {
        const help = byId("help");
        const opening = help.hidden && view.help;
        const closing = !help.hidden && !view.help;
        help.hidden = !view.help;
        byId("help-rule").textContent = view.rule;
        const keys = byId("help-keys");
        keys.replaceChildren();
        for (const line of view.helpLines) {
            element("li", {}, keys).textContent = line;
        }
        if (opening) {
            helpOpener = document.activeElement;
            help.focus({preventScroll: true});
            help.scrollIntoView({block: "start"});
        } else if (closing && help.contains(document.activeElement) || closing && document.activeElement === document.body) {
            if (helpOpener && helpOpener.isConnected && helpOpener !== document.body) {
                helpOpener.focus();
            } else {
                document.activeElement.blur();
            }
        }
    }

    // The choice of a new game beside the buttons, set to the game in play
    // whenever another game begins; the offers at the goal; the address's
    // game where a saved one is in its way.
    let gameShown = "";
    function drawChoices() {
        if (gameShown !== view.title) {
            gameShown = view.title;
            byId("choose-rings").value = view.ringCount;
            byId("choose-double").checked = view.double;
            byId("watch-rings").value = view.ringCount;
            byId("watch-double").checked = view.double;
        }
        const offers = byId("offers");
        offers.hidden = view.offers.length === 0;
        if (offers.childElementCount !== view.offers.length) {
            offers.replaceChildren(...view.offers.map((offer, at) => {
                const button = element("button", {type: "button"});
                button.textContent = offer;
                button.addEventListener("click", () => show(call("pageOffer", at)));
                return button;
            }));
        }
        byId("rings").classList.toggle("solved", view.solved);
        byId("back").hidden = view.back === null;
        byId("back").textContent = view.back || "";
        byId("looking").hidden = view.looking === null;
        if (view.looking !== null) {
            byId("looking-text").textContent = view.looking.text;
            byId("looking-play").textContent = view.looking.play;
        }
        byId("link").hidden = view.link === null;
        if (view.link !== null) {
            byId("link-text").textContent = view.link.text;
            byId("link-play").textContent = view.link.play;
            byId("link-keep").textContent = view.link.keep;
        }
    }

    function draw() {
        byId("title").textContent = view.title;
        document.title = view.title;
        byId("rule").textContent = view.rule;
        byId("counts").textContent = view.counts;
        byId("legend").textContent = view.legend;
        byId("message").textContent = view.message;
        const problem = byId("problem");
        problem.hidden = view.addressProblem === "";
        problem.textContent = view.addressProblem;
        byId("kept").hidden = !view.kept;
        byId("kept-text").textContent = view.saveNote;
        byId("save").textContent = view.saveLine;
        drawRings();
        drawWay();
        drawButtons();
        drawHelp();
        drawChoices();
        if (view.said !== said) {
            said = view.said;
            byId("live").replaceChildren(...view.live.map((line) => {
                const part = document.createElement("p");
                part.textContent = line;
                return part;
            }));
        }
        const address = "?" + view.address;
        if (view.address !== "" && location.search !== address) {
            try {
                history.replaceState(null, "", address);
            } catch (error) {
                // an address that cannot change (some file:// pages) keeps the one it has
            }
        }
        if (!document.body.dataset.ready) {
            performance.mark("rings-drawn");  // the first drawing, for the page's measures
        }
        document.body.dataset.ready = "1";
    }

    // Each move of the solve at the pace chosen; as fast as it goes, as many
    // moves as a few milliseconds take between drawings.
    function solveBeat() {
        let next = call("pageSolveBeat", 1);
        if (pace() === 0) {
            const until = performance.now() + 8;
            while (next.solving && performance.now() < until) {
                next = call("pageSolveBeat", 64);
            }
        }
        show(next);
    }

    function show(next) {
        view = next;
        draw();
        clearTimeout(solveTimer);
        if (view.solving) {
            solveTimer = setTimeout(solveBeat, pace());
        }
    }

    function takeKey(key) {
        show(call("pageKey", key));
    }

    // The game's key for a key pressed (the game maps it), or 0 where the
    // browser keeps it.
    function keyOf(event) {
        return game.ccall("pageKeyOf", "number", ["string", "number", "number"],
                          [event.key, event.ctrlKey ? 1 : 0, event.metaKey || event.altKey ? 1 : 0]);
    }

    function onKey(event) {
        if (!view) {
            return;
        }
        if (watch) {
            if (game.ccall("pageStopsWatching", "number", ["string"], [event.key])) {
                stopWatching();
                event.preventDefault();
            }
            return;
        }
        const target = event.target;
        const field = target.closest && target.closest("input, select, textarea, summary");
        if (field && !view.solving) {
            return;  // typing in the form
        }
        if ((event.key === " " || event.key === "Enter") && target.closest && target.closest("button") && !view.solving) {
            return;  // presses the button in focus
        }
        const key = keyOf(event);  // while the solve plays, any key: it stops the solve
        if (key === 0) {
            return;
        }
        if (key < 0) {
            takeKey(-key);  // the browser's own use of it goes on
            return;
        }
        event.preventDefault();
        takeKey(key);
    }

    // A click or a tap anywhere stops the solve, and one outside the help
    // closes it; either does nothing else.
    function onClickFirst(event) {
        const outsideHelp = view && view.help && !byId("help").contains(event.target);
        if (view && (view.solving || outsideHelp)) {
            event.preventDefault();
            event.stopPropagation();
            takeKey(view.solving ? view.stopKey : view.closeKey);
        }
    }

    function download(content, name) {
        const link = element("a", {href: "data:application/octet-stream," + encodeURIComponent(content), download: name});
        document.body.appendChild(link);
        link.click();
        link.remove();
    }

    // A file's bytes, all of them, for the game to read as the terminal reads
    // a save; one larger than any save is refused by its size, unread.
    function load(file) {
        const loaded = (bytes, size) => show(JSON.parse(game.ccall("pageLoad", "string", ["number", "number"],
                                                                   [bytes, size])));
        if (file.size > game.ccall("pageLargestLoad", "number", [], [])) {
            loaded(0, file.size);
            return;
        }
        file.arrayBuffer().then((content) => {
            const bytes = game._malloc(Math.max(content.byteLength, 1));
            if (bytes) {
                game.HEAPU8.set(new Uint8Array(content), bytes);
            }
            try {
                loaded(bytes, content.byteLength);
            } finally {
                game._free(bytes);
            }
        });
    }


    // The program's own frames, each held as the program holds it: its
    // header line above the page's rings where the frame's move left them,
    // the whole frame as text below; the header said at most once a second.
    function showFrame() {
        if (watch.at >= watch.frames.length) {
            byId("watch-stop").textContent = "Back to the game";
            return;
        }
        const at = watch.at++;
        const frame = watch.frames[at];
        const header = frame.text.replace(/^\n+/, "").split("\n")[0];
        byId("frame").textContent = frame.text;
        byId("frame-header").textContent = header;
        const position = watch.positions[at] || "";
        const rings = byId("watch-drawing");
        if (rings.children.length !== position.length) {
            rings.replaceChildren(...[...position].map((_, ring) => ringDrawing(ring + 1, "div")));
        }
        [...position].forEach((on, ring) => {
            rings.children[ring].querySelector("ellipse").setAttribute("cy", on === "1" ? 60 : 150);
        });
        watch.header = header;
        if (at === 0) {
            tell();
        }
        watch.timer = setTimeout(showFrame, frame.hold);
    }

    // The run the command line would ask for: -n and -u, or --from, --to and
    // --double where they are given; what it refuses is shown as its frame.
    function framesAt(delay) {
        globalThis.ringsFrames = [];
        const run = JSON.parse(game.ccall("pageWatch", "string",
                                          ["number", "number", "string", "string", "number", "number"],
                                          [Number(byId("watch-rings").value), Number(byId("watch-way").value),
                                           byId("watch-from").value.trim(), byId("watch-to").value.trim(),
                                           byId("watch-double").checked ? 1 : 0, delay]));
        if (watch) {
            watch.positions = run.positions;
        }
        return run.refusal ? [{text: run.refusal, hold: 0}] : globalThis.ringsFrames;
    }

    // The live region's word on the run: the latest header, once a second
    // at most.
    function tell() {
        if (watch.header !== watch.told) {
            watch.told = watch.header;
            byId("watch-live").textContent = watch.header;
        }
    }

    function startWatching() {
        watch = {frames: [], positions: [], at: 0, timer: 0, header: "", told: ""};
        watch.frames = framesAt(pace());
        watch.ticker = setInterval(tell, 1000);
        byId("game").hidden = true;
        byId("watching").hidden = false;
        byId("watch-stop").textContent = "Stop watching";
        byId("watch-stop").focus();
        showFrame();
    }

    function stopWatching() {
        clearTimeout(watch.timer);
        clearInterval(watch.ticker);
        watch = null;
        byId("watching").hidden = true;
        byId("game").hidden = false;
        byId("watch").focus();
    }

    function fillRingChoices(select, chosen) {
        for (let rings = 1; rings <= view.mostRings; rings++) {
            element("option", {value: rings}, select).textContent = rings;
        }
        select.value = chosen;
    }

    function wire() {
        document.addEventListener("keydown", onKey);
        document.addEventListener("click", onClickFirst, true);
        byId("help-close").addEventListener("click", () => takeKey(view.closeKey));
        byId("kept-download").addEventListener("click", () => download(text("pageStoredText"), view.fileName));
        byId("kept-afresh").addEventListener("click", () => show(call("pageAfresh", location.search)));
        byId("download").addEventListener("click", () => download(text("pageSavedText"), view.fileName));
        byId("load").addEventListener("change", (event) => {
            const file = event.target.files[0];
            if (file) {
                load(file);
            }
            event.target.value = "";
        });
        const newGame = (event) => {
            event.preventDefault();
            show(JSON.parse(game.ccall("pageNewGame", "string", ["number", "string", "string", "number"],
                                       [Number(byId("choose-rings").value), byId("new-from").value.trim(),
                                        byId("new-to").value.trim(), byId("choose-double").checked ? 1 : 0])));
        };
        byId("choose").addEventListener("submit", newGame);
        byId("new").addEventListener("submit", newGame);
        byId("link-play").addEventListener("click", () => show(call("pageLink", 1)));
        byId("back").addEventListener("click", () => show(call("pageBack")));
        byId("looking-play").addEventListener("click", () => holdSave(true));
        addEventListener("storage", () => {
            if (view.looking) {
                show(call("pageLook", 0));
            }
        });
        byId("link-keep").addEventListener("click", () => show(call("pageLink", 0)));
        byId("watch").addEventListener("click", startWatching);
        byId("watch-stop").addEventListener("click", stopWatching);
        byId("pace").addEventListener("change", () => {
            if (watch) {
                watch.frames = framesAt(pace());
            }
        });
        fillRingChoices(byId("choose-rings"), view.ringCount);
        fillRingChoices(byId("watch-rings"), view.ringCount);
        ["choose-rings-label", "choose-double-label", "choose-new"].forEach((id, at) => {
            byId(id).textContent = view.choice[at];
        });
    }

    function begin() {
        const first = call("pageBegin", location.search);
        view = first;
        wire();
        show(first);
    }

    // A claim on the save kept in the storage, where the browser has no Web
    // Locks (a page served over plain http): this page's id and a heartbeat,
    // renewed each second while it holds the claim and let go when the page
    // is left. One held by another page is free where that page does not
    // answer on a BroadcastChannel (a page left or stopped), or, without one,
    // where its heartbeat is a few seconds old. As two pages may take a free
    // claim at once, each takes it, waits a moment and looks again: the page
    // whose id is there then holds it. The store checks each write besides,
    // so that a page that lost the claim never writes over another's.
    function claimInStorage(name, claimed) {
        const key = name + "-claim";
        const id = Date.now().toString(36) + Math.random().toString(36).slice(2);
        const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(key) : null;
        let holding = false;
        let answered = false;
        let heartbeat = 0;
        const holder = () => {
            try {
                const claim = JSON.parse(localStorage.getItem(key));
                return claim && typeof claim.id === "string" && typeof claim.beat === "number" ? claim : null;
            } catch (error) {
                return null;  // none, or not one of ours: free
            }
        };
        const beat = () => localStorage.setItem(key, JSON.stringify({id: id, beat: Date.now()}));
        const keep = () => {
            const claim = holder();
            holding = claim === null || claim.id === id;
            if (holding) {
                try {
                    beat();
                } catch (error) {
                    // storage that refuses the beat (full) keeps the last one; the game's writes say what is wrong
                }
            } else {
                clearInterval(heartbeat);  // taken by a page that found this one gone: its game is not saved now
                globalThis.ringsClaimed = false;
            }
        };
        const take = (then) => {
            beat();
            setTimeout(() => {
                const claim = holder();
                holding = claim !== null && claim.id === id;
                if (holding) {
                    heartbeat = setInterval(keep, 1000);
                }
                then(holding);
            }, 200);
        };
        const ask = (then) => {
            const claim = holder();
            if (claim === null || claim.id === id) {
                take(then);
            } else if (channel) {
                answered = false;
                channel.postMessage("held?");
                setTimeout(() => answered ? then(false) : take(then), 300);
            } else if (Date.now() - claim.beat > 5000) {
                take(then);
            } else {
                then(false);
            }
        };
        if (channel) {
            channel.onmessage = (event) => {
                if (event.data === "held?" && holding) {
                    channel.postMessage("held");
                    keep();
                }
                answered = answered || event.data === "held";
            };
        }
        addEventListener("pagehide", () => {
            if (holding && (holder() || {}).id === id) {
                localStorage.removeItem(key);
            }
            holding = false;
            clearInterval(heartbeat);
        });
        addEventListener("pageshow", (event) => {
            if (event.persisted && globalThis.ringsClaimed) {  // back from the browser's cache: held again, if free
                ask((got) => {
                    globalThis.ringsClaimed = got;
                });
            }
        });
        try {
            ask(claimed);
        } catch (error) {
            claimed(true);  // storage that cannot be used: the game's first change says so
        }
    }

    // The save is this page's while it holds the claim, which it asks for
    // only if it is free: a second page on the same save plays unsaved.
    let begun = false;
    const beginOnce = (claimed) => {
        if (!begun) {
            begun = true;
            globalThis.ringsClaimed = claimed;
            begin();
        }
    };
    // With Web Locks, a page whose claim another holds shows the saved game
    // as it stands and waits for the claim, or takes it (steal) when asked
    // to; the page it was taken from shows the game as it stands in turn.
    let storeName = "";
    let waiting = false;
    function holdSave(steal) {
        if (waiting && !steal) {
            return;
        }
        waiting = !steal;
        navigator.locks.request(storeName, steal ? {steal: true} : {}, () => {
            waiting = false;
            globalThis.ringsClaimed = true;
            show(call("pageTakeUp"));
            return new Promise(() => {});
        }).catch(() => {
            globalThis.ringsClaimed = false;
            show(call("pageLook", 1));
            holdSave(false);
        });
    }
    ringsModule().then((compiled) => {
        game = compiled;
        const name = text("pageStoreName");
        storeName = name;
        if (navigator.locks && navigator.locks.request) {
            navigator.locks.request(name, {ifAvailable: true}, (lock) => {
                beginOnce(lock !== null);
                if (lock === null && view.held) {
                    show(call("pageLook", 0));
                    if (view.looking) {
                        holdSave(false);
                    }
                }
                return lock === null ? undefined : new Promise(() => {});
            }).catch(() => {
                if (!begun) {
                    beginOnce(true);
                    return;
                }
                globalThis.ringsClaimed = false;  // taken by another page (steal)
                show(call("pageLook", 1));
                holdSave(false);
            });
        } else {
            claimInStorage(name, beginOnce);
        }
    });
})();

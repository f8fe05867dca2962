// The page around the program (see src/frontend/web.h for the program's
// side): the canvas, pointer and keyboard events, the speaker, and the
// files folder.
//
// Files: /files is the program's folder (its current directory and its
// home, where VESPERIX.CFG lives) and is kept in IndexedDB. Pictures
// dropped onto the page or chosen with "Add pictures" land there (a
// dropped one is also opened, as in the window); every
// second the folder is compared with what was last stored, and a change is
// stored and listed beside the canvas (a click on a name downloads the
// file). Spill and scratch files go to /tmp, in memory.
//
// Scripts: ?script=URL, or a ".txt" file dropped onto the page (the page
// reloads and runs it from the start, so its screens are those of a
// headless run).
'use strict';

var Module = (function () {
    const FILES = '/files';
    const SCRIPT_KEY = 'vesperix-script';
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d', { alpha: false });
    const stage = document.getElementById('stage');
    const status = document.getElementById('status');
    let image = null;
    let stored = '';            // the folder as last stored
    let audio = null, oscillator = null;
    let wake = null;            // ends the program's rest early
    let running = false;
    const yields = [];
    const channel = new MessageChannel();
    channel.port1.onmessage = () => { const resume = yields.shift(); if (resume) resume(); };

    const M = {
        print: log,
        printErr: log,
        preRun: [mountFiles],
        onRuntimeInitialized: start,
        onExit: ended,
        onAbort: what => ended('stopped: ' + what),
        // The program's side calls these.
        vxYield: () => new Promise(resume => { yields.push(resume); channel.port2.postMessage(0); }),
        vxRest: ms => new Promise(resume => {
            const timer = setTimeout(done, ms);
            function done() { clearTimeout(timer); wake = null; resume(); }
            wake = done;
        }),
        vxShow: show,
        vxScreen: on => { canvas.style.display = on ? 'block' : 'none'; status.style.display = on ? 'none' : 'block'; },
        vxBeep: beep,
    };

    // The program's messages, the last forty lines, runs of empty lines as one.
    function log(text) {
        const pane = document.getElementById('log');
        pane.textContent = (pane.textContent + text + '\n').replace(/\n{3,}/g, '\n\n').split('\n').slice(-40).join('\n');
    }

    // --- the screen: whole-number scale when one fits, 320x200 and 640x400 at 4:3
    function show(pixels, w, h) {
        if (canvas.width !== w || canvas.height !== h || !image) {
            canvas.width = w;
            canvas.height = h;
            image = context.createImageData(w, h);
            fit();
        }
        image.data.set(pixels);
        context.putImageData(image, 0, 0);
    }

    function fit() {
        const ratio = window.devicePixelRatio || 1;
        const W = Math.floor(stage.clientWidth * ratio), H = Math.floor(stage.clientHeight * ratio);
        const w = canvas.width, h = canvas.height;
        const aw = w, ah = (w === 320 && h === 200) || (w === 640 && h === 400) ? w * 3 / 4 : h;
        const k = Math.min(Math.floor(W / aw), Math.floor(H / ah));
        let dw, dh;
        if (k >= 1) {
            dw = aw * k; dh = ah * k;
        } else if (W * ah < H * aw) {
            dw = W; dh = Math.floor(W * ah / aw);
        } else {
            dh = H; dw = Math.floor(H * aw / ah);
        }
        canvas.style.width = Math.max(dw, 1) / ratio + 'px';
        canvas.style.height = Math.max(dh, 1) / ratio + 'px';
    }
    window.addEventListener('resize', fit);

    // --- input
    function call(name, ...args) {
        if (!running) return;
        M['_' + name](...args);
        if (wake) wake();
    }

    function screenPoint(e) {
        const r = canvas.getBoundingClientRect();
        const x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
        const y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
        return [Math.min(Math.max(x, 0), canvas.width - 1), Math.min(Math.max(y, 0), canvas.height - 1)];
    }

    canvas.addEventListener('pointermove', e => {
        call('web_mouse_move', ...screenPoint(e));
        // A second button going down or up while one is held comes as a move.
        if (e.button === 0 || e.button === 2)
            call('web_mouse_button', e.button === 0 ? 0 : 1, e.buttons & (e.button === 0 ? 1 : 2) ? 1 : 0);
    });
    for (const [type, down] of [['pointerdown', 1], ['pointerup', 0]]) {
        canvas.addEventListener(type, e => {
            if (e.button !== 0 && e.button !== 2) return;
            e.preventDefault();
            if (down) {
                canvas.focus();
                canvas.setPointerCapture(e.pointerId);
                startAudio();
            }
            call('web_mouse_move', ...screenPoint(e));
            call('web_mouse_button', e.button === 0 ? 0 : 1, down);
        });
    }
    canvas.addEventListener('contextmenu', e => e.preventDefault());

    // Characters 128 to 255 of the machine's code page: a letter beyond
    // ASCII reaches the program as its byte there (é is 130), as in the window.
    const codePage = '\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5' +
        '\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192' +
        '\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb' +
        '\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510' +
        '\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567' +
        '\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580' +
        '\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229' +
        '\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0\u00a0';
    const namedKeys = {
        Enter: 13, Escape: 27, Backspace: 8, Tab: 9, ArrowLeft: 331, ArrowRight: 333, ArrowUp: 328,
        ArrowDown: 336, PageUp: 329, PageDown: 337, Home: 327, End: 335, Insert: 338, Delete: 339,
    };
    document.addEventListener('keydown', e => {
        if (e.target instanceof HTMLInputElement || e.altKey || e.metaKey) return;
        startAudio();
        const key = e.key;
        let code = namedKeys[key] || 0;
        if (/^F([1-9]|10)$/.test(key)) code = 314 + Number(key.slice(1));
        if (e.ctrlKey && (key === 'c' || key === 'C' || key === 'Pause' || key === 'Cancel')) {
            e.preventDefault();
            call('web_break');
            return;
        }
        if (!code && e.ctrlKey && /^[a-zA-Z]$/.test(key)) code = key.toLowerCase().charCodeAt(0) - 96;
        else if (!code && !e.ctrlKey && key.length === 1 && key >= ' ' && key <= '~') code = key.charCodeAt(0);
        else if (!code && !e.ctrlKey && key.length === 1 && codePage.indexOf(key) >= 0)
            code = 128 + codePage.indexOf(key);
        if (!code) return;
        e.preventDefault();
        call('web_key', code);
    });

    // --- the speaker: a square wave; a new tone cuts the one still sounding
    function startAudio() {
        if (!audio && window.AudioContext) audio = new AudioContext();
        if (audio && audio.state === 'suspended') audio.resume();
    }

    function beep(hz, ms) {
        if (!audio || audio.state !== 'running') return;
        if (oscillator) oscillator.stop();
        const gain = audio.createGain();
        gain.gain.value = 0.08;
        gain.connect(audio.destination);
        oscillator = audio.createOscillator();
        oscillator.type = 'square';
        oscillator.frequency.value = Math.min(hz, audio.sampleRate / 2);
        oscillator.connect(gain);
        oscillator.start();
        oscillator.stop(audio.currentTime + ms / 1000);
    }

    // --- files
    function mountFiles() {
        const FS = M.FS;
        FS.mkdir(FILES);
        FS.mount(M.IDBFS, {}, FILES);
        M.ENV.VESPERIX_HOME = FILES;
        M.ENV.TEMP = '/tmp';
        M.addRunDependency('files');
        FS.syncfs(true, err => {
            if (err) log('The stored files could not be read: ' + err);
            FS.chdir(FILES);
            M.removeRunDependency('files');
        });
    }

    function folder() {
        const FS = M.FS;
        return FS.readdir(FILES).filter(name => name !== '.' && name !== '..')
            .map(name => [name, FS.stat(FILES + '/' + name)])
            .filter(([, st]) => FS.isFile(st.mode)).sort((a, b) => a[0] < b[0] ? -1 : 1);
    }

    // Stores and lists the folder when it changed since it was last stored.
    function watchFiles() {
        const entries = folder();
        const signature = entries.map(([name, st]) => name + '\0' + st.size + '\0' + st.mtime.getTime()).join('\n');
        if (signature === stored) return;
        stored = signature;
        M.FS.syncfs(false, err => { if (err) log('The files could not be stored: ' + err); });
        const list = document.getElementById('files');
        list.textContent = '';
        for (const [name] of entries) {
            const a = document.createElement('a');
            a.href = '#';
            a.textContent = name;
            a.title = 'Download ' + name;
            a.addEventListener('click', e => { e.preventDefault(); download(name); });
            list.appendChild(a);
        }
    }

    function download(name) {
        const url = URL.createObjectURL(new Blob([M.FS.readFile(FILES + '/' + name)]));
        const a = document.createElement('a');
        a.href = url;
        a.download = name;
        a.click();
        setTimeout(() => URL.revokeObjectURL(url), 1000);
    }

    async function addFiles(files, open) {
        // A copy: the input's list empties when the input is reset.
        for (const file of Array.from(files)) {
            const name = file.name.replace(/[\/\\]/g, '_');
            if (/\.txt$/i.test(name)) {
                sessionStorage.setItem(SCRIPT_KEY, JSON.stringify([name, await file.text()]));
                location.reload();
                return;
            }
            M.FS.writeFile(FILES + '/' + name, new Uint8Array(await file.arrayBuffer()));
            if (open && running) {
                M.ccall('web_drop_file', null, ['string'], [FILES + '/' + name]);
                if (wake) wake();
            }
        }
        watchFiles();
    }

    document.getElementById('add').addEventListener('change', e => { addFiles(e.target.files, false); e.target.value = ''; });
    document.addEventListener('dragover', e => { e.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', e => {
        e.preventDefault();
        document.body.classList.remove('dragging');
        addFiles(e.dataTransfer.files, true);
    });

    // --- start and end
    async function script() {
        const dropped = sessionStorage.getItem(SCRIPT_KEY);
        if (dropped !== null) {
            sessionStorage.removeItem(SCRIPT_KEY);
            return JSON.parse(dropped);
        }
        const url = new URLSearchParams(location.search).get('script');
        if (!url) return null;
        try {
            const response = await fetch(url);
            if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
            return [url.split('/').pop(), await response.text()];
        } catch (e) {
            log('The script ' + url + ' could not be read: ' + e.message);
            return null;
        }
    }

    async function start() {
        watchFiles();
        setInterval(watchFiles, 1000);
        const found = await script();
        if (found) M.ccall('web_set_script', 'number', ['string', 'string'], [found[1], found[0]]);
        status.textContent = '';
        running = true;
        M.callMain([]);
    }

    // The program's end unwinds through the page's callbacks as an exception.
    const isExit = e => e && e.name === 'ExitStatus';
    window.addEventListener('error', e => { if (isExit(e.error)) e.preventDefault(); });
    window.addEventListener('unhandledrejection', e => { if (isExit(e.reason)) e.preventDefault(); });

    function ended(code) {
        running = false;
        watchFiles();
        canvas.style.display = 'none';
        status.style.display = 'block';
        status.textContent = 'The program has ended' + (code ? ' (' + (typeof code === 'number' ? 'exit code ' : '') + code + ')' : '') + '. ';
        const again = document.createElement('button');
        again.textContent = 'Start again';
        again.addEventListener('click', () => location.reload());
        status.appendChild(again);
    }

    return M;
})();

// The page against the native program, in headless Chromium:
//
//   node web_tests.js scripts BUILD_WEB NATIVE_BINARY   each script of
//       scripts/ run natively (--headless) and on the page (?script=): every
//       dump the script writes is the same file, and the canvas shows the
//       last dump's pixels through its palette (the pointer aside)
//   node web_tests.js pointer BUILD_WEB NATIVE_BINARY   real pointer events
//       on the canvas (and a key) open menus and run HalfTone; the
//       screenshot shows what a headless run of the same clicks dumps
//   node web_tests.js files BUILD_WEB NATIVE_BINARY   a GIF dropped onto
//       the page is listed and opened as a headless `drop` opens it; a JPEG
//       and a VESPERIX.CFG given to "Add pictures" are there after a
//       reload; a script opens the JPEG and saves it as PNG; the dump and
//       the saved file are the native run's, the file is listed, and it is
//       still there after another reload
//
// Exit code 77 (skipped) without Chromium or without the page in BUILD_WEB.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve, launch, sleep } = require('./browser.js');

const [mode, buildWeb, binary] = process.argv.slice(2);
const SKIP = 77;
let failures = 0;

function check(ok, message) {
    if (!ok) {
        failures++;
        console.log('FAILED: ' + message);
    }
    return ok;
}

// Runs `script` headless in a fresh directory holding `files` (name ->
// content); yields that directory.
function runNative(script, files = {}) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vesperix-web-native-'));
    fs.writeFileSync(path.join(dir, 'script.txt'), script);
    for (const [name, content] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), content);
    execFileSync(binary, ['--headless', '--script', 'script.txt'], {
        cwd: dir, stdio: 'ignore', timeout: 240000,
        env: { ...process.env, VESPERIX_HOME: dir, TMP: dir, TEMP: '', TMPDIR: '' },
    });
    return dir;
}

// The files of the script's dump and palette lines, in order.
function outputs(script, command) {
    return script.split('\n').map(l => l.trim().split(/\s+/)).filter(w => w[0] === command).map(w => w[1]);
}

// Waits until the screen has not changed for `quiet` ms.
async function settle(page, quiet = 300) {
    let version = -1, since = Date.now();
    for (const end = Date.now() + 60000; Date.now() < end; await sleep(25)) {
        const v = await page.evaluate('Module._web_screen_version()');
        if (v !== version) {
            version = v;
            since = Date.now();
        } else if (Date.now() - since >= quiet) {
            return true;
        }
    }
    return false;
}

// The pointer's rectangle on the screen, or null.
async function overlay(page) {
    const [on, x, y, w, h] = await page.evaluate('[0, 1, 2, 3, 4].map(i => Module._web_overlay(i))');
    return on ? { x, y, w, h } : null;
}

function under(rect, x, y) {
    return rect && x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

const dacTo8 = v => (v << 2) | (v >> 4);

// Screen pixels where `rgbAt(x, y)` differs from the native dump through
// the native palette, the pointer's rectangle left out.
function differing(dump, palette, pointer, rgbAt) {
    const header = dump.toString('latin1', 0, 20).match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
    const width = Number(header[1]), height = Number(header[2]);
    const pixels = dump.subarray(header[0].length);
    let count = 0, first = '';
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++) {
            if (under(pointer, x, y)) continue;
            const index = pixels[y * width + x];
            const rgb = rgbAt(x, y);
            for (let c = 0; c < 3; c++)
                if (rgb[c] !== dacTo8(palette[index * 3 + c])) {
                    if (!count) first = ' first at (' + x + ', ' + y + '): ' + Array.from(rgb) + ' for index ' + index;
                    count++;
                    break;
                }
        }
    return count ? count + ' pixels differ;' + first : '';
}

// A file of the page's folder.
async function pageFile(page, name) {
    return Buffer.from(await page.evaluate(`(() => {
        const d = Module.FS.readFile('/files/${name}');
        let s = '';
        for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
        return btoa(s);
    })()`), 'base64');
}

const listed = "Array.from(document.querySelectorAll('#files a')).map(a => a.textContent)";

// Opens `url` in the tab and waits for the program's screen and, with a
// script, for its end.
async function start(page, url, script) {
    await page.send('Page.navigate', { url });
    return page.until("typeof Module === 'object' && typeof Module._web_script_running === 'function' && " +
        "document.getElementById('screen').style.display === 'block'" +
        (script ? ' && !Module._web_script_running()' : ''), 120000);
}

async function canvasPixels(page) {
    const [w, h, data] = await page.evaluate(`(() => {
        const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
        return [c.width, c.height, btoa(s)];
    })()`);
    return { w, h, rgba: Buffer.from(data, 'base64') };
}

async function scripts(browser) {
    const folder = path.join(__dirname, 'scripts');
    for (const name of fs.readdirSync(folder).filter(n => n.endsWith('.txt')).sort()) {
        const script = fs.readFileSync(path.join(folder, name), 'utf8');
        const native = runNative(script);
        const server = await serve(buildWeb, { ['/test/' + name]: script });
        const page = await browser.open(server.url + '/index.html?script=/test/' + name);
        const done = await page.until("typeof Module._web_script_running === 'function' && " +
            "document.getElementById('screen').style.display === 'block' && !Module._web_script_running()", 120000);
        if (check(done, name + ': the script did not end on the page\n' + page.console.join('\n'))) {
            await settle(page);
            const dumps = outputs(script, 'dump'), palettes = outputs(script, 'palette');
            for (const file of dumps.concat(palettes))
                check((await pageFile(page, file)).equals(fs.readFileSync(path.join(native, file))),
                    name + ': ' + file + ' differs from the native one');
            const canvas = await canvasPixels(page);
            const pointer = await overlay(page);
            const diff = differing(fs.readFileSync(path.join(native, dumps[dumps.length - 1])),
                fs.readFileSync(path.join(native, palettes[palettes.length - 1])), pointer,
                (x, y) => canvas.rgba.subarray((y * canvas.w + x) * 4, (y * canvas.w + x) * 4 + 3));
            check(!diff, name + ': the canvas is not the last dump: ' + diff);
            console.log(name + ': ' + (dumps.length + palettes.length) + ' files compared, canvas compared');
        }
        server.close();
        fs.rmSync(native, { recursive: true, force: true });
    }
}

// Color -> Palette... -> HalfTone, accepted with ENTER, back to the menu bar.
const HALFTONE_CLICKS = [[140, 10], [126, 67], [126, 35], 'ENTER', [300, 190, 'right'], [300, 190, 'right']];

async function pointer(browser) {
    const script = HALFTONE_CLICKS.map(s => typeof s === 'string' ? 'key ' + s : 'click ' + s.join(' ')).join('\n') +
        '\nwait 100\ndump end.pgm\npalette end.pal\n';
    const native = runNative(script);
    const server = await serve(buildWeb);
    const page = await browser.open(server.url + '/index.html');
    check(await page.until("document.getElementById('screen').style.display === 'block'", 30000), 'the screen did not show');
    await settle(page);
    const box = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height]; })()`);
    const scale = box[2] / 320;
    check(Number.isInteger(scale) && scale >= 2 && box[3] === 200 * 1.2 * scale, 'the screen is not at a whole scale and 4:3: ' + box);
    for (const step of HALFTONE_CLICKS) {
        const before = await page.evaluate('Module._web_screen_version()');
        if (step === 'ENTER') {
            for (const type of ['keyDown', 'keyUp'])
                await page.send('Input.dispatchKeyEvent', { type, key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
        } else {
            const [x, y, button = 'left'] = step;
            // The middle of screen pixel (x, y).
            await page.click(box[0] + (x + 0.5) * scale, box[1] + (y + 0.5) * box[3] / 200, button);
        }
        // Each step changes the screen: wait for that, then for quiet.
        await page.until('Module._web_screen_version() !== ' + before, 10000);
        await settle(page);
    }
    const shot = await page.screenshot();
    const pointerRect = await overlay(page);
    const diff = differing(fs.readFileSync(path.join(native, 'end.pgm')), fs.readFileSync(path.join(native, 'end.pal')),
        pointerRect, (x, y) => {
            const sx = Math.floor(box[0] + (x + 0.5) * scale), sy = Math.floor(box[1] + (y + 0.5) * box[3] / 200);
            return shot.rgb.subarray((sy * shot.width + sx) * 3, (sy * shot.width + sx) * 3 + 3);
        });
    check(!diff, 'the screenshot is not the native run\'s screen: ' + diff);
    server.close();
    fs.rmSync(native, { recursive: true, force: true });
}

// 640x480 from VESPERIX.CFG: File -> Open... -> Open JPEG, the first file
// after "." and "..", CONTINUE; then File -> Save... -> Save PNG as AGAIN.
const OPEN_AND_SAVE = 'click 30 20\nclick 40 70\nclick 40 118\nclick 324 55\nclick 271 295\n' +
    'click 5 300 right\nclick 5 300 right\nclick 5 300 right\ndump loaded.pgm\n' +
    'click 5 300 right\nclick 30 20\nclick 40 54\nclick 40 102\ntype again\nkey ENTER\n' +
    'click 5 300 right\nclick 5 300 right\nclick 5 300 right\n';

async function files(browser) {
    const given = fs.mkdtempSync(path.join(os.tmpdir(), 'vesperix-web-files-'));
    const fixtures = path.join(__dirname, '..', 'imagefiles', 'fixtures');
    const picture = fs.readFileSync(path.join(fixtures, 'seed_gradient.gif'));
    const photo = fs.readFileSync(path.join(fixtures, 'seed_baseline.jpeg'));
    fs.writeFileSync(path.join(given, 'photo.jpg'), photo);
    fs.writeFileSync(path.join(given, 'VESPERIX.CFG'), '4 0 2 0 0');
    fs.writeFileSync(path.join(given, 'dropped.gif'), picture);
    const native = runNative(OPEN_AND_SAVE, { 'photo.jpg': photo, 'VESPERIX.CFG': '4 0 2 0 0' });
    const saved = fs.readdirSync(native).find(n => /^again\.png$/i.test(n));
    check(saved, 'the native run saved no PNG: ' + fs.readdirSync(native));
    const server = await serve(buildWeb, { '/test/open.txt': OPEN_AND_SAVE });
    const page = await browser.open(server.url + '/index.html');
    check(await page.until("document.getElementById('screen').style.display === 'block'", 30000), 'the screen did not show');

    // Dropped: stored, listed and opened (the image information window).
    const dropNative = runNative('drop dropped.gif\nwait 100\ndump drop.pgm\npalette drop.pal\n', { 'dropped.gif': picture });
    await settle(page);
    const before = await page.evaluate('Module._web_screen_version()');
    const data = { items: [], files: [path.join(given, 'dropped.gif')], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop'])
        await page.send('Input.dispatchDragEvent', { type, x: 400, y: 300, data });
    check(await page.until(listed + ".join() === 'dropped.gif'", 10000), 'the dropped file is not listed');
    await page.until('Module._web_screen_version() !== ' + before, 10000);
    await settle(page);
    const canvas = await canvasPixels(page);
    const diff = differing(fs.readFileSync(path.join(dropNative, 'drop.pgm')), fs.readFileSync(path.join(dropNative, 'drop.pal')),
        await overlay(page), (x, y) => canvas.rgba.subarray((y * canvas.w + x) * 4, (y * canvas.w + x) * 4 + 3));
    check(!diff, 'the dropped picture is not opened as headless `drop` opens it: ' + diff);
    fs.rmSync(dropNative, { recursive: true, force: true });
    await page.evaluate("Module.FS.unlink('/files/dropped.gif')");

    const { root } = await page.send('DOM.getDocument');
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#add' });
    await page.send('DOM.setFileInputFiles', { nodeId, files: ['photo.jpg', 'VESPERIX.CFG'].map(n => path.join(given, n)) });
    check(await page.until(listed + ".join() === 'VESPERIX.CFG,photo.jpg'", 10000),
        'the added files are not listed: ' + await page.evaluate(listed));
    // Stored once listed; a moment for IndexedDB to finish.
    await sleep(500);

    if (check(await start(page, server.url + '/index.html?script=/test/open.txt', true), 'the script did not end')) {
        check((await pageFile(page, 'loaded.pgm')).equals(fs.readFileSync(path.join(native, 'loaded.pgm'))),
            'the picture opened on the page differs from the native one');
        check(saved && (await pageFile(page, saved)).equals(fs.readFileSync(path.join(native, saved))),
            'the PNG saved on the page differs from the native one');
        check(await page.until(listed + '.includes(' + JSON.stringify(saved) + ')', 5000), 'the saved PNG is not listed');
        await sleep(500);
        check(await start(page, server.url + '/index.html', false), 'the page did not start again');
        const after = await page.evaluate(listed);
        check(['VESPERIX.CFG', 'photo.jpg', saved].every(n => after.includes(n)), 'lost at reload: ' + after);

        // Keys typed on the page, a letter beyond ASCII among them, name the
        // file as they do in the window: File -> Save... -> Save PNG "café".
        await settle(page);
        const box = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
            return [r.left, r.top, r.width, r.height]; })()`);
        for (const [x, y] of [[30, 20], [40, 54], [40, 102]]) {
            const before = await page.evaluate('Module._web_screen_version()');
            await page.click(box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 480, 'left');
            await page.until('Module._web_screen_version() !== ' + before, 10000);
            await settle(page);
        }
        for (const key of ['c', 'a', 'f', '\u00e9', 'Enter'])
            for (const type of ['keyDown', 'keyUp'])
                await page.send('Input.dispatchKeyEvent', key === 'Enter'
                    ? { type, key, code: 'Enter', windowsVirtualKeyCode: 13 } : { type, key, text: key });
        check(await page.until(listed + ".includes('caf\u00e9.png')", 10000),
            'the accented name typed on the page did not name the file: ' + await page.evaluate(listed));
    }
    server.close();
    fs.rmSync(given, { recursive: true, force: true });
    fs.rmSync(native, { recursive: true, force: true });
}

(async () => {
    if (!fs.existsSync(path.join(buildWeb || '', 'vesperix.wasm'))) {
        console.log('skipped: no page built in ' + buildWeb + ' (make web)');
        process.exit(SKIP);
    }
    const browser = await launch();
    if (!browser) {
        console.log('skipped: no Chromium');
        process.exit(SKIP);
    }
    try {
        await ({ scripts, pointer, files })[mode](browser);
    } finally {
        await browser.close();
    }
    process.exit(failures ? 1 : 0);
})().catch(e => { console.log(e.stack); process.exit(1); });

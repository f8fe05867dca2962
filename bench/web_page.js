// The page's figures: load time to the menu bar, the size of the files a
// browser fetches (gzip), and Sharpen of a 1024 x 768 screen in the page
// against the native binary.
//
//   node bench/web_page.js [build-web [build/bench_store_filters]]
//
// Needs the page (make web), its bench module (make bench-web builds it)
// and Chromium; the native figure needs the Release bench binary (make
// bench). Load time: from the start of navigation to the first frame
// showing the menu bar, the first load in a fresh browser and the median of
// five more (files then come from the browser's cache). Idle: the share of
// a core the page's main thread is busy (the DevTools task time) over ten
// seconds while the program waits at the menu bar.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { serve, launch } = require('../tests/web/browser.js');

const root = path.join(__dirname, '..');
const buildWeb = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const nativeBench = path.resolve(process.argv[3] || path.join(root, 'build', 'bench_store_filters'));

// Records when a frame first shows the menu bar: a row through its titles
// (y 10 of the 320 x 200 start-up screen) with light and dark pixels.
const MENU_BAR_WATCH = `(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, x, y) {
        put.call(this, image, x, y);
        if (window.menuBarAt === undefined) {
            const row = image.data.subarray(10 * image.width * 4, 11 * image.width * 4);
            let light = 0, dark = 0;
            for (let i = 0; i < row.length; i += 4) (row[i] > 128 ? light++ : dark++);
            if (light > 20 && dark > 20) window.menuBarAt = performance.now();
        }
    };
})()`;

const BENCH_PAGE = `<!doctype html><meta charset="utf-8"><title>bench</title><script>
var lines = [], Module = { print: l => lines.push(l), printErr: l => lines.push(l), onExit: () => { window.done = true; } };
</script><script src="bench_store_filters.js"></script>`;

async function loadTime(browser, url) {
    const page = await browser.open('about:blank', MENU_BAR_WATCH);
    await page.send('Page.navigate', { url });
    if (!await page.until('window.menuBarAt !== undefined', 30000)) throw new Error('no menu bar');
    const ms = await page.evaluate('window.menuBarAt');
    await page.close();
    return ms;
}

function sharpenMs(lines) {
    const line = lines.find(l => l.startsWith('Sharpen'));
    return line ? parseFloat(line.replace(/^Sharpen 1024x768\s+/, '')) : NaN;
}

(async () => {
    const files = ['index.html', 'page.js', 'vesperix.js', 'vesperix.wasm'];
    let total = 0;
    for (const f of files) {
        const gz = zlib.gzipSync(fs.readFileSync(path.join(buildWeb, f)), { level: 9 }).length;
        total += gz;
        console.log(`${f.padEnd(16)} ${(gz / 1024).toFixed(1).padStart(8)} KiB gzip`);
    }
    console.log(`${'all'.padEnd(16)} ${(total / 1024).toFixed(1).padStart(8)} KiB gzip`);

    const server = await serve(buildWeb, { '/bench/index.html': BENCH_PAGE });
    const browser = await launch({ width: 1600, height: 1100 });
    if (!browser) throw new Error('no Chromium');
    try {
        const cold = await loadTime(browser, server.url + '/index.html');
        const warm = [];
        for (let i = 0; i < 5; i++) warm.push(await loadTime(browser, server.url + '/index.html'));
        warm.sort((a, b) => a - b);
        console.log(`load to menu bar  first ${cold.toFixed(0)} ms, then median ${warm[2].toFixed(0)} ms`);

        const page = await browser.open(server.url + '/index.html', MENU_BAR_WATCH);
        await page.until('window.menuBarAt !== undefined', 30000);
        await page.send('Performance.enable');
        const busy = async () => (await page.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
        await new Promise(r => setTimeout(r, 2000));
        const start = await busy(), t0 = Date.now();
        await new Promise(r => setTimeout(r, 10000));
        const share = (await busy() - start) / ((Date.now() - t0) / 1000);
        console.log(`idle at the menu bar  ${(share * 100).toFixed(2)} % of a core (main thread)`);
        await page.close();

        let web = NaN;
        if (fs.existsSync(path.join(buildWeb, 'bench', 'bench_store_filters.wasm'))) {
            const page = await browser.open(server.url + '/bench/index.html');
            if (!await page.until('window.done === true', 300000)) throw new Error('the bench module did not finish');
            web = sharpenMs(await page.evaluate('lines'));
            console.log(`Sharpen 1024x768  page   ${web.toFixed(2)} ms`);
        } else {
            console.log('Sharpen: no bench module (make bench-web)');
        }
        if (fs.existsSync(nativeBench)) {
            const native = sharpenMs(execFileSync(nativeBench, { encoding: 'utf8' }).split('\n'));
            console.log(`Sharpen 1024x768  native ${native.toFixed(2)} ms` +
                (isNaN(web) ? '' : `  (page / native ${(web / native).toFixed(2)})`));
        } else {
            console.log('Sharpen: no native bench binary at ' + nativeBench + ' (make bench)');
        }
    } finally {
        await browser.close();
        server.close();
    }
})().catch(e => { console.log(e.stack); process.exit(1); });

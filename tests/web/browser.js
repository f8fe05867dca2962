// Test support for the page: a static server on 127.0.0.1, headless
// Chromium driven through the DevTools protocol (over a small WebSocket
// client of its own, so any Node will do), and a PNG reader for its
// screenshots.
//
//   const server = await serve(dir, {'/extra.txt': 'text'});
//   const browser = await launch();             // null without Chromium
//   const page = await browser.open(server.url + '/index.html');
//   await page.evaluate('1 + 1');                // 2
//   await browser.close(); server.close();
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const crypto = require('crypto');
const net = require('net');
const zlib = require('zlib');
const { spawn } = require('child_process');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.txt': 'text/plain' };

// Serves the files of `dir`, and `extra` (URL path -> content) beside them.
function serve(dir, extra = {}) {
    const server = http.createServer((req, res) => {
        const url = decodeURIComponent(req.url.split('?')[0]);
        let body = extra[url];
        if (body === undefined) {
            const file = path.join(dir, path.normalize(url === '/' ? '/index.html' : url));
            if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
                res.writeHead(404);
                res.end();
                return;
            }
            body = fs.readFileSync(file);
        }
        res.writeHead(200, { 'Content-Type': TYPES[path.extname(url)] || 'application/octet-stream' });
        res.end(body);
    });
    return new Promise(resolve => server.listen(0, '127.0.0.1', () => {
        server.url = 'http://127.0.0.1:' + server.address().port;
        resolve(server);
    }));
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

// A WebSocket client for text messages: connect(url, onMessage) resolves
// to { send(text), close() }.
function connect(url, onMessage) {
    const { hostname, port, pathname } = new URL(url);
    return new Promise((resolve, reject) => {
        const socket = net.connect(Number(port), hostname);
        let buffer = Buffer.alloc(0), open = false, parts = [];
        socket.on('error', reject);
        socket.on('connect', () => socket.write('GET ' + pathname + ' HTTP/1.1\r\nHost: ' + hostname + ':' + port +
            '\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: ' +
            crypto.randomBytes(16).toString('base64') + '\r\n\r\n'));
        function frame(opcode, payload) {
            const length = payload.length;
            const head = length < 126 ? Buffer.from([0x80 | opcode, 0x80 | length])
                : length < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, length >> 8, length & 255])
                : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]), (b => { b.writeBigUInt64BE(BigInt(length)); return b; })(Buffer.alloc(8))]);
            const mask = crypto.randomBytes(4);
            const body = Buffer.from(payload);
            for (let i = 0; i < body.length; i++) body[i] ^= mask[i & 3];
            socket.write(Buffer.concat([head, mask, body]));
        }
        socket.on('data', chunk => {
            buffer = Buffer.concat([buffer, chunk]);
            if (!open) {
                const end = buffer.indexOf('\r\n\r\n');
                if (end < 0) return;
                if (!/^HTTP\/1\.1 101/.test(buffer.toString('latin1', 0, end))) return reject(new Error('no WebSocket'));
                buffer = buffer.subarray(end + 4);
                open = true;
                resolve({ send: text => frame(1, Buffer.from(text)), close: () => socket.destroy() });
            }
            for (;;) {
                if (buffer.length < 2) return;
                let length = buffer[1] & 127, at = 2;
                if (length === 126) { if (buffer.length < 4) return; length = buffer.readUInt16BE(2); at = 4; }
                else if (length === 127) { if (buffer.length < 10) return; length = Number(buffer.readBigUInt64BE(2)); at = 10; }
                if (buffer.length < at + length) return;
                const opcode = buffer[0] & 15, fin = buffer[0] & 128, payload = buffer.subarray(at, at + length);
                buffer = buffer.subarray(at + length);
                if (opcode === 9) frame(10, payload);
                else if (opcode === 0 || opcode === 1) {
                    parts.push(payload);
                    if (fin) { onMessage(Buffer.concat(parts).toString('utf8')); parts = []; }
                }
            }
        });
    });
}

async function launch({ width = 1600, height = 1100 } = {}) {
    if (!fs.existsSync(CHROMIUM)) return null;
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vesperix-chromium-'));
    const child = spawn(CHROMIUM, [
        '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--disable-extensions', '--mute-audio', '--force-device-scale-factor=1',
        '--window-size=' + width + ',' + height, '--user-data-dir=' + profile,
        '--remote-debugging-port=0', 'about:blank',
    ], { stdio: 'ignore' });
    // However the test program ends, the browser and its profile go with it.
    process.on('exit', () => {
        child.kill();
        fs.rmSync(profile, { recursive: true, force: true });
    });
    const portFile = path.join(profile, 'DevToolsActivePort');
    for (let i = 0; i < 300 && !fs.existsSync(portFile); i++) await sleep(50);
    const [port, wsPath] = fs.readFileSync(portFile, 'utf8').split('\n');
    let nextId = 1;
    const pending = new Map();
    const listeners = [];
    const socket = await connect('ws://127.0.0.1:' + port + wsPath, data => {
        const message = JSON.parse(data);
        if (message.id && pending.has(message.id)) {
            const { resolve, reject } = pending.get(message.id);
            pending.delete(message.id);
            if (message.error) reject(new Error(message.error.message));
            else resolve(message.result);
        } else if (message.method) {
            for (const listener of listeners.slice()) listener(message);
        }
    });
    function send(method, params = {}, sessionId) {
        const id = nextId++;
        socket.send(JSON.stringify({ id, method, params, sessionId }));
        return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
    }
    return {
        // A new tab showing `url`; `init`: a script run in it before the page's own.
        async open(url, init) {
            const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
            const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
            const page = makePage((method, params) => send(method, params, sessionId), listeners, sessionId);
            await page.send('Page.enable');
            await page.send('Runtime.enable');
            if (init) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: init });
            await page.send('Page.navigate', { url });
            if (!await page.until('location.href === ' + JSON.stringify(url) + " && document.readyState === 'complete'", 20000))
                throw new Error(url + ' did not load');
            return page;
        },
        async close() {
            try { await send('Browser.close'); } catch (e) { /* already gone */ }
            socket.close();
            await new Promise(r => { child.once('exit', r); setTimeout(r, 3000); });
            child.kill();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

function makePage(send, listeners, sessionId) {
    const console = [];
    listeners.push(m => {
        if (m.sessionId !== sessionId) return;
        if (m.method === 'Runtime.consoleAPICalled')
            console.push(m.params.args.map(a => a.value).join(' '));
        else if (m.method === 'Runtime.exceptionThrown')
            console.push(m.params.exceptionDetails.exception ? m.params.exceptionDetails.exception.description : m.params.exceptionDetails.text);
    });
    return {
        send,
        console,
        close: () => send('Page.close'),
        waitFor(method) {
            return new Promise(resolve => {
                const listener = m => {
                    if (m.sessionId === sessionId && m.method === method) {
                        listeners.splice(listeners.indexOf(listener), 1);
                        resolve(m.params);
                    }
                };
                listeners.push(listener);
            });
        },
        // The value of an expression (awaited when it is a promise).
        async evaluate(expression) {
            const r = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
            if (r.exceptionDetails)
                throw new Error(r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text);
            return r.result.value;
        },
        // Polls `expression` every 20 ms until it is true; false after ms.
        async until(expression, ms) {
            for (const end = Date.now() + ms; Date.now() < end; await sleep(20)) {
                try {
                    if (await this.evaluate(expression)) return true;
                } catch (e) { /* the page is not there yet */ }
            }
            return false;
        },
        async mouse(type, x, y, button = 'left') {
            await send('Input.dispatchMouseEvent', { type, x, y, button, buttons: type === 'mousePressed' ? (button === 'left' ? 1 : 2) : 0, clickCount: 1 });
        },
        async click(x, y, button = 'left') {
            await this.mouse('mouseMoved', x, y, 'none');
            await this.mouse('mousePressed', x, y, button);
            await this.mouse('mouseReleased', x, y, button);
        },
        async screenshot() {
            const { data } = await send('Page.captureScreenshot', { format: 'png' });
            return readPng(Buffer.from(data, 'base64'));
        },
    };
}

// An 8-bit, non-interlaced RGB or RGBA PNG as { width, height, rgb }.
function readPng(buffer) {
    let pos = 8, width = 0, height = 0, channels = 0;
    const idat = [];
    while (pos < buffer.length) {
        const length = buffer.readUInt32BE(pos);
        const type = buffer.toString('latin1', pos + 4, pos + 8);
        const data = buffer.subarray(pos + 8, pos + 8 + length);
        if (type === 'IHDR') {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 2 && data[9] !== 6))
                throw new Error('unsupported PNG');
            channels = data[9] === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            idat.push(data);
        }
        pos += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const out = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? out[y * stride + i - channels] : 0;
            const b = y > 0 ? out[(y - 1) * stride + i] : 0;
            const c = y > 0 && i >= channels ? out[(y - 1) * stride + i - channels] : 0;
            let p;
            switch (filter) {
            case 0: p = 0; break;
            case 1: p = a; break;
            case 2: p = b; break;
            case 3: p = (a + b) >> 1; break;
            default: {
                const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            }
            out[y * stride + i] = (line[i] + p) & 255;
        }
    }
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0; i < width * height; i++)
        for (let c = 0; c < 3; c++) rgb[i * 3 + c] = out[i * channels + c];
    return { width, height, rgb };
}

module.exports = { serve, launch, sleep, readPng };

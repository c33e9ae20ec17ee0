// Drives headless Chromium through the DevTools protocol, for the web build's tests.
// Plain Node (24 or later: its global WebSocket and fetch), no packages.
//
//   node tests/web/cdp.mjs [OPTIONS] [SCRIPT]
//
// Reads commands, one a line, from SCRIPT or else standard input, and answers each with one
// line on standard output: "ok" and a JSON value, or "error" and why. Exits with 1 when a
// command failed (the rest still run, so a test sees everything), else 0.
// Blank lines and lines starting with # are skipped. Coordinates are CSS pixels of the page.
//
//   init JS                  run JS in every document before its own scripts (before open)
//   viewport W H [DPR] [mobile]   emulate a screen (Emulation.setDeviceMetricsOverride)
//   touch on|off             emulate a touch screen (Emulation.setTouchEmulationEnabled)
//   open URL                 load URL and wait for its load event
//   eval JS                  evaluate JS (awaiting a promise); answers its value
//   waitfor JS [MS]          evaluate JS every 50 ms until it is truthy (default 20000 ms)
//   wait MS                  sleep
//   screenshot FILE          write the page as PNG (Page.captureScreenshot)
//   move X Y | down X Y [BUTTON] | up X Y [BUTTON] | click X Y [BUTTON]
//                            mouse (BUTTON: left, middle, right; default left)
//   wheel X Y DX DY          mouse wheel, in pixels (DY > 0 scrolls down)
//   key NAME | keydown NAME | keyup NAME
//                            a key: ArrowUp, Enter, Space, Escape, Tab, a..z, 0..9, F1..F12,
//                            Semicolon, Minus, Equal, CapsLock, PageUp, Home, ...
//   keys                     the names key knows
//   touchstart X Y [ID] | touchmove X Y [ID] | touchend [ID] | touchcancel
//                            touch points (ID defaults to 0; several may be down at once)
//   scene W H JS             from now on, coordinates are the game's scene pixels (W x H) on
//                            the canvas whose page box JS gives ({x, y, width, height}, CSS
//                            pixels of the top page); "scene off" goes back to page pixels
//   match PICS [KEY=VALUE...] the share in % of the solid pixels of PICS (pictures of --assets,
//                            several joined by + stand one below the other) that a screenshot
//                            shows the same; keys: x y w h (the scene's box), rx ry (where in
//                            PICS it starts), over=A,B (pictures whose solid pixels are left out)
//   expect PCT MS PICS ...   match again and again until the share reaches PCT, for up to MS
//   unlike PCT PICS ...      fails when the share reaches PCT
//   clickon PIC [over=A,B] | tapon PIC [over=A,B]
//                            a click or a one-finger tap on PIC's solid pixel deepest inside
//                            it (and outside the others)
//   console                  the page's console lines since the last console command
//   clean                    fails if any console error, uncaught exception or error entry of
//                            Chromium's log (a permissions policy violation, say) came so far
//   installable              fails unless Chromium finds the page installable as an app
//                            (Page.getInstallabilityErrors); answers its manifest's URL
//   exec CMD                 runs the shell command CMD (to stop a server, change a file)
//   cpu                      {cpuSeconds}: CPU time used so far by Chromium and all its processes
//   quit                     close Chromium and end (also at the end of the input)
//
// OPTIONS: --chromium PATH (default: chromium), --size W,H (window, default 1280,720),
//          --assets DIR (where match and clickon find pictures, default: .),
//          --console-log FILE (also append every console line there, as it comes),
//          --arg FLAG (one more Chromium flag; may repeat).
// Chromium runs with its own throwaway profile and swiftshader's WebGL, and is killed at exit.

import { execSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, readdirSync, writeFileSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { sceneCommands, sceneOnPage } from './scene.mjs';

const options = { chromium: 'chromium', size: '1280,720', consoleLog: null, args: [], script: null, assets: '.' };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--chromium') options.chromium = process.argv[++i];
  else if (a === '--size') options.size = process.argv[++i];
  else if (a === '--assets') options.assets = process.argv[++i];
  else if (a === '--console-log') options.consoleLog = process.argv[++i];
  else if (a === '--arg') options.args.push(process.argv[++i]);
  else if (a === '--help' || a === '-h') {
    const text = readFileSync(new URL(import.meta.url), 'utf8').split('\n');
    console.log(text.slice(0, text.findIndex((l) => !l.startsWith('//'))).map((l) => l.slice(3)).join('\n'));
    process.exit(0);
  } else if (!options.script) options.script = a;
  else { console.error(`cdp.mjs: unexpected argument ${a}`); process.exit(2); }
}

// --- Chromium -------------------------------------------------------------------

const profile = mkdtempSync(join(tmpdir(), 'cdp-profile-'));
const browser = spawn(options.chromium, [
  '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-gpu-sandbox', '--no-first-run', '--no-default-browser-check',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-dev-shm-usage', `--window-size=${options.size}`,
  `--user-data-dir=${profile}`, '--remote-debugging-port=0', ...options.args, 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe'] });

let browserExited = false;
browser.on('exit', () => { browserExited = true; });
function cleanup() {
  if (!browserExited) { try { browser.kill('SIGKILL'); } catch { /* gone */ } }
  try { rmSync(profile, { recursive: true, force: true }); } catch { /* busy */ }
}
process.on('exit', cleanup);
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => process.exit(130));

// Chromium says where it listens on standard error.
const browserWs = await new Promise((resolve, reject) => {
  let text = '';
  const timer = setTimeout(() => reject(new Error(`Chromium did not start: ${text.slice(-500)}`)), 30000);
  browser.stderr.on('data', (chunk) => {
    text += chunk;
    const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) { clearTimeout(timer); resolve(m[1]); }
  });
  browser.on('exit', (code) => reject(new Error(`Chromium ended (status ${code}): ${text.slice(-500)}`)));
}).catch((e) => { console.log(`error ${e.message.replace(/\n/g, ' ')}`); process.exit(1); });
browser.stderr.resume();

const port = new URL(browserWs).port;
const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const pageTarget = targets.find((t) => t.type === 'page');
const ws = new WebSocket(pageTarget.webSocketDebuggerUrl);
await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });

let nextId = 1;
const pending = new Map();
const listeners = [];
ws.onmessage = (msg) => {
  const data = JSON.parse(msg.data);
  if (data.id && pending.has(data.id)) {
    const { resolve, reject } = pending.get(data.id);
    pending.delete(data.id);
    if (data.error) reject(new Error(data.error.message));
    else resolve(data.result);
  } else if (data.method) {
    for (const l of listeners) l(data.method, data.params);
  }
};
function send(method, params = {}) {
  const id = nextId++;
  ws.send(JSON.stringify({ id, method, params }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}
function once(method) {
  return new Promise((resolve) => {
    const l = (m, p) => { if (m === method) { listeners.splice(listeners.indexOf(l), 1); resolve(p); } };
    listeners.push(l);
  });
}

// Console lines and uncaught errors, as text; and the errors among them, for clean.
let consoleLines = [];
const errorLines = [];
listeners.push((method, p) => {
  let line = null;
  if (method === 'Runtime.consoleAPICalled') {
    line = `${p.type}: ${p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description ?? a.type)).join(' ')}`;
  } else if (method === 'Runtime.exceptionThrown') {
    const d = p.exceptionDetails;
    line = `exception: ${d.exception?.description ?? d.text}`;
  } else if (method === 'Log.entryAdded') {
    line = `log ${p.entry.level}: ${p.entry.text}${p.entry.url ? ` (${p.entry.url})` : ''}`;
  }
  if (line !== null) {
    consoleLines.push(line);
    if (/^(error|exception|assert|log error):/.test(line)) errorLines.push(line);
    if (options.consoleLog) appendFileSync(options.consoleLog, `${line}\n`);
  }
});
await send('Page.enable');
await send('Runtime.enable');
await send('Log.enable');

// --- input ------------------------------------------------------------------------

// name: [key, code, windowsVirtualKeyCode, text]
const keys = {
  Enter: ['Enter', 'Enter', 13, '\r'], Space: [' ', 'Space', 32, ' '], Escape: ['Escape', 'Escape', 27],
  Tab: ['Tab', 'Tab', 9], Backspace: ['Backspace', 'Backspace', 8], CapsLock: ['CapsLock', 'CapsLock', 20],
  ArrowUp: ['ArrowUp', 'ArrowUp', 38], ArrowDown: ['ArrowDown', 'ArrowDown', 40],
  ArrowLeft: ['ArrowLeft', 'ArrowLeft', 37], ArrowRight: ['ArrowRight', 'ArrowRight', 39],
  PageUp: ['PageUp', 'PageUp', 33], PageDown: ['PageDown', 'PageDown', 34],
  Home: ['Home', 'Home', 36], End: ['End', 'End', 35],
  Shift: ['Shift', 'ShiftLeft', 16], Control: ['Control', 'ControlLeft', 17], Alt: ['Alt', 'AltLeft', 18],
  Semicolon: [';', 'Semicolon', 186, ';'], Equal: ['=', 'Equal', 187, '='], Minus: ['-', 'Minus', 189, '-'],
  Plus: ['+', 'Equal', 187, '+'], Comma: [',', 'Comma', 188, ','], Period: ['.', 'Period', 190, '.'],
  NumpadAdd: ['+', 'NumpadAdd', 107, '+'], NumpadSubtract: ['-', 'NumpadSubtract', 109, '-'],
};
for (let c = 0; c < 26; ++c) {
  const ch = String.fromCharCode(97 + c);
  keys[ch] = [ch, `Key${ch.toUpperCase()}`, 65 + c, ch];
}
for (let d = 0; d < 10; ++d) keys[String(d)] = [String(d), `Digit${d}`, 48 + d, String(d)];
for (let f = 1; f <= 12; ++f) keys[`F${f}`] = [`F${f}`, `F${f}`, 111 + f];
const keyLocation = { ShiftLeft: 1, ControlLeft: 1, AltLeft: 1, NumpadAdd: 3, NumpadSubtract: 3 };

async function keyEvent(type, name) {
  const k = keys[name];
  if (!k) throw new Error(`unknown key ${name}`);
  const [key, code, vk, text] = k;
  const params = { type, key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk, location: keyLocation[code] ?? 0 };
  if (type === 'keyDown' && text) { params.text = text; params.unmodifiedText = text; }
  if (type === 'keyDown' && !text) params.type = 'rawKeyDown';
  await send('Input.dispatchKeyEvent', params);
}

const buttonNames = { left: 'left', middle: 'middle', right: 'right' };
const buttonBits = { left: 1, right: 2, middle: 4 };
let buttonsDown = 0;
async function mouse(type, x, y, button = 'none', extra = {}) {
  await send('Input.dispatchMouseEvent', { type, x: Number(x), y: Number(y), button, buttons: buttonsDown, clickCount: type === 'mouseMoved' ? 0 : 1, ...extra });
}

// Chromium compares each touch event's points with the last ones and sends the page an event
// per change; an end lists no points, so a finger lifted while others stay is a move of the rest.
const touches = new Map();
async function touch(type) {
  const touchPoints = [...touches.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id: Number(id), radiusX: 1, radiusY: 1, force: 1 }));
  if (type === 'touchEnd' && touchPoints.length) type = 'touchMove';
  await send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' || type === 'touchCancel' ? [] : touchPoints });
}

// --- CPU time -------------------------------------------------------------------

const ticks = 100; // USER_HZ on Linux
function statOf(pid) {
  try {
    const s = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
    // after the name: state ppid ... utime(14) stime(15) cutime(16) cstime(17), 1-based fields
    return { ppid: Number(f[1]), cpu: Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14]) };
  } catch { return null; }
}
function cpuSeconds() {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const st = statOf(name);
    if (st) all.set(Number(name), st);
  }
  // Chromium and every descendant; the ended ones count through their parents' cutime.
  let total = 0;
  const stack = [browser.pid];
  while (stack.length) {
    const pid = stack.pop();
    const st = all.get(pid);
    if (!st) continue;
    total += st.cpu;
    for (const [child, cst] of all) if (cst.ppid === pid) stack.push(child);
  }
  return total / ticks;
}

// --- commands -------------------------------------------------------------------

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function evaluate(expression) {
  const r = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description ?? r.exceptionDetails.text);
  return r.result.value;
}

// The game's scene on the page: scene pixels to CSS pixels of the top page.
const page = sceneOnPage({
  assets: options.assets,
  evaluate,
  screenshot: async () => Buffer.from((await send('Page.captureScreenshot', { format: 'png' })).data, 'base64'),
});
const { toPage } = page;

async function run(line) {
  const [cmd, ...rest] = line.split(/\s+/);
  const restText = line.slice(cmd.length).trim();
  if (sceneCommands.has(cmd)) return await page.command(cmd, rest);
  switch (cmd) {
  case 'init':
    await send('Page.addScriptToEvaluateOnNewDocument', { source: restText });
    return true;
  case 'viewport': {
    const [w, h, dpr = '1', mobile] = rest;
    await send('Emulation.setDeviceMetricsOverride', {
      width: Number(w), height: Number(h), deviceScaleFactor: Number(dpr), mobile: mobile === 'mobile',
      screenWidth: Number(w), screenHeight: Number(h),
      screenOrientation: Number(w) >= Number(h) ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
    });
    // Scrollbars would take their width from a page taller than the screen.
    await send('Emulation.setScrollbarsHidden', { hidden: true });
    return { width: Number(w), height: Number(h), deviceScaleFactor: Number(dpr) };
  }
  case 'touch':
    await send('Emulation.setTouchEmulationEnabled', { enabled: rest[0] === 'on', maxTouchPoints: 5 });
    await send('Emulation.setEmitTouchEventsForMouse', { enabled: false });
    return rest[0] === 'on';
  case 'open': {
    const loaded = once('Page.loadEventFired');
    const r = await send('Page.navigate', { url: rest[0] });
    if (r.errorText) throw new Error(r.errorText);
    await loaded;
    return rest[0];
  }
  case 'eval':
    return await evaluate(restText);
  case 'waitfor': {
    const m = restText.match(/^(.*?)(?:\s+(\d+))?$/);
    const expr = m[1];
    const limit = Date.now() + Number(m[2] ?? 20000);
    for (;;) {
      const v = await evaluate(expr).catch(() => undefined);
      if (v) return v;
      if (Date.now() > limit) throw new Error(`timed out waiting for ${expr}`);
      await sleep(50);
    }
  }
  case 'wait':
    await sleep(Number(rest[0]));
    return Number(rest[0]);
  case 'installable': {
    const r = await send('Page.getInstallabilityErrors');
    if (r.installabilityErrors.length) throw new Error('not installable: ' + JSON.stringify(r.installabilityErrors));
    const m = await send('Page.getAppManifest');
    if (m.errors?.length) throw new Error('manifest: ' + JSON.stringify(m.errors));
    return m.url;
  }
  case 'exec':
    return execSync(restText, { encoding: 'utf8', shell: '/bin/bash' }).trim();
  case 'screenshot': {
    const r = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(rest[0], Buffer.from(r.data, 'base64'));
    return rest[0];
  }
  case 'move':
    await mouse('mouseMoved', ...toPage(rest[0], rest[1]));
    return true;
  case 'down': case 'up': case 'click': {
    const b = buttonNames[rest[2] ?? 'left'];
    if (!b) throw new Error(`unknown button ${rest[2]}`);
    const [x, y] = toPage(rest[0], rest[1]);
    if (cmd !== 'up') { buttonsDown |= buttonBits[b]; await mouse('mousePressed', x, y, b); }
    if (cmd !== 'down') { buttonsDown &= ~buttonBits[b]; await mouse('mouseReleased', x, y, b); }
    return true;
  }
  case 'wheel':
    await mouse('mouseWheel', ...toPage(rest[0], rest[1]), 'none', { deltaX: Number(rest[2]), deltaY: Number(rest[3]) });
    return true;
  case 'key':
    await keyEvent('keyDown', rest[0]);
    await keyEvent('keyUp', rest[0]);
    return rest[0];
  case 'keydown':
    await keyEvent('keyDown', rest[0]);
    return rest[0];
  case 'keyup':
    await keyEvent('keyUp', rest[0]);
    return rest[0];
  case 'touchstart': case 'touchmove': {
    const id = rest[2] ?? '0';
    const [x, y] = toPage(rest[0], rest[1]);
    touches.set(id, { x, y });
    await touch(cmd === 'touchstart' ? 'touchStart' : 'touchMove');
    return [...touches.keys()];
  }
  case 'touchend': {
    const id = rest[0] ?? '0';
    if (!touches.delete(id)) throw new Error(`touch ${id} is not down`);
    await touch('touchEnd');
    return [...touches.keys()];
  }
  case 'touchcancel':
    touches.clear();
    await touch('touchCancel');
    return [];
  case 'clickon': case 'tapon': {
    const [x, y] = page.pointOn(rest);
    if (cmd === 'clickon') {
      await mouse('mouseMoved', x, y);
      buttonsDown |= 1; await mouse('mousePressed', x, y, 'left');
      buttonsDown &= ~1; await mouse('mouseReleased', x, y, 'left');
    } else {
      if (touches.size) throw new Error('a tap needs every finger up');
      touches.set('0', { x, y }); await touch('touchStart');
      touches.delete('0'); await touch('touchEnd');
    }
    return [Math.round(x), Math.round(y)];
  }
  case 'console': {
    const lines = consoleLines;
    consoleLines = [];
    return lines;
  }
  case 'clean':
    if (errorLines.length) throw new Error(`${errorLines.length} console error(s): ${errorLines.join(' | ').slice(0, 600)}`);
    return 'no error';
  case 'cpu':
    return { cpuSeconds: cpuSeconds() };
  case 'keys':
    return Object.keys(keys);
  default:
    throw new Error(`unknown command ${cmd}`);
  }
}

const input = options.script ? readFileSync(options.script, 'utf8').split('\n') : createInterface({ input: process.stdin });
let failed = false;
for await (const raw of input) {
  const line = raw.trim();
  if (!line || line.startsWith('#')) continue;
  if (line === 'quit') break;
  try {
    const value = await run(line);
    console.log(`ok ${JSON.stringify(value ?? null)}`);
  } catch (e) {
    failed = true;
    console.log(`error ${line.split(/\s+/)[0]}: ${String(e.message ?? e).replace(/\n/g, ' ')}`);
  }
}
// Chromium may close the connection before it answers.
await Promise.race([send('Browser.close').catch(() => {}), sleep(2000)]);
ws.close();
process.exit(failed ? 1 : 0);

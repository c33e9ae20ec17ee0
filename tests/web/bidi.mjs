// Drives Firefox through WebDriver BiDi, its own remote protocol (no geckodriver), for the
// web build's tests: Firefox on the X display of $DISPLAY (headless Firefox has no WebGL on a
// software renderer), a throwaway profile, the commands of commands.mjs.
// Plain Node with its WebSocket (Node 20 needs --experimental-websocket), no packages.
//
//   node --experimental-websocket tests/web/bidi.mjs [OPTIONS] [SCRIPT]
//
// OPTIONS: --firefox PATH (default: firefox-esr), --size W,H (the viewport, default 1280,720),
//          --assets DIR, --console-log FILE (as cdp.mjs's).
// Console lines come both from the protocol (log.entryAdded: the console and the errors
// Firefox itself reports) and from the page's hook. Firefox is killed at exit.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { commandsFrom, run } from './commands.mjs';

const options = { firefox: 'firefox-esr', size: '1280,720', assets: '.', consoleLog: null, script: null };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--firefox') options.firefox = process.argv[++i];
  else if (a === '--size') options.size = process.argv[++i];
  else if (a === '--assets') options.assets = process.argv[++i];
  else if (a === '--console-log') options.consoleLog = process.argv[++i];
  else if (!options.script) options.script = a;
  else { console.error(`bidi.mjs: unexpected argument ${a}`); process.exit(2); }
}

const profile = mkdtempSync(join(tmpdir(), 'bidi-profile-'));
// A test's browser: no first-run pages, no updates or reports, sound allowed without a
// gesture refused as for a player (the default), touch events on as on a touch screen.
writeFileSync(join(profile, 'user.js'), [
  ['browser.shell.checkDefaultBrowser', false], ['browser.startup.homepage_override.mstone', '"ignore"'],
  ['datareporting.policy.dataSubmissionEnabled', false], ['toolkit.telemetry.reportingpolicy.firstRun', false],
  ['app.update.disabledForTesting', true], ['browser.aboutwelcome.enabled', false],
  ['dom.w3c_touch_events.enabled', 1], ['browser.tabs.warnOnClose', false],
].map(([k, v]) => `user_pref("${k}", ${v});`).join('\n'));
const firefox = spawn(options.firefox, ['--remote-debugging-port=0', '--no-remote', '--profile', profile, 'about:blank'],
  { stdio: ['ignore', 'ignore', 'pipe'] });
let exited = false;
firefox.on('exit', () => { exited = true; });
process.on('exit', () => {
  if (!exited) { try { firefox.kill('SIGKILL'); } catch { /* gone */ } }
  try { rmSync(profile, { recursive: true, force: true }); } catch { /* busy */ }
});
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => process.exit(130));

// Firefox says where it listens on standard error.
const address = await new Promise((resolve, reject) => {
  let text = '';
  const timer = setTimeout(() => reject(new Error(`Firefox did not start: ${text.slice(-500)}`)), 60000);
  firefox.stderr.on('data', (chunk) => {
    text += chunk;
    const m = text.match(/WebDriver BiDi listening on (ws:\/\/\S+)/);
    if (m) { clearTimeout(timer); resolve(m[1]); }
  });
  firefox.on('exit', (code) => reject(new Error(`Firefox ended (status ${code}): ${text.slice(-500)}`)));
}).catch((e) => { console.log(`error ${e.message.replace(/\n/g, ' ')}`); process.exit(1); });
firefox.stderr.resume();

const ws = new WebSocket(`${address}/session`);
await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = () => reject(new Error('no WebSocket')); });
let nextId = 1;
const pending = new Map();
let logged = [];
ws.onmessage = (msg) => {
  const data = JSON.parse(msg.data);
  if (data.id && pending.has(data.id)) {
    const { resolve, reject } = pending.get(data.id);
    pending.delete(data.id);
    if (data.type === 'error') reject(new Error(`${data.error}: ${data.message}`));
    else resolve(data.result);
  } else if (data.method === 'log.entryAdded') {
    const p = data.params;
    const level = p.type === 'javascript' ? 'exception' : p.level;
    logged.push({ level, text: `${p.text ?? ''}${p.stackTrace?.callFrames?.[0]?.url ? ` (${p.stackTrace.callFrames[0].url})` : ''}` });
  }
};
function send(method, params = {}) {
  const id = nextId++;
  ws.send(JSON.stringify({ id, method, params }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

await send('session.new', { capabilities: {} });
const context = (await send('browsingContext.getTree', {})).contexts[0].context;
await send('session.subscribe', { events: ['log.entryAdded'] });
const [width, height] = options.size.split(',').map(Number);
await send('browsingContext.setViewport', { context, viewport: { width, height }, devicePixelRatio: 1 });

const browser = {
  xClass: 'firefox',
  async navigate(url) {
    await send('browsingContext.navigate', { context, url, wait: 'complete' });
  },
  async evaluate(js) {
    const r = await send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${js})))()`, target: { context }, awaitPromise: true,
    });
    if (r.type === 'exception') throw new Error(r.exceptionDetails.text);
    return r.result.type === 'string' ? JSON.parse(r.result.value) : undefined;
  },
  async screenshot() {
    return Buffer.from((await send('browsingContext.captureScreenshot', { context })).data, 'base64');
  },
  async perform(actions) {
    await send('input.performActions', { context, actions });
    await send('input.releaseActions', { context });
  },
  protocolConsole() {
    const given = logged;
    logged = [];
    return given;
  },
};

const ok = await run(browser, await commandsFrom(options.script), { assets: options.assets, consoleLog: options.consoleLog });
await Promise.race([send('session.end').catch(() => {}), new Promise((r) => setTimeout(r, 2000))]);
process.exit(ok ? 0 : 1);

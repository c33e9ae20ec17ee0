// Drives WebKitGTK's MiniBrowser through WebKitWebDriver (WebDriver's classic protocol, plain
// HTTP), for the web build's tests: MiniBrowser in automation mode on the X display of
// $DISPLAY, the commands of commands.mjs. Plain Node, no packages.
//
//   node tests/web/webdriver.mjs [OPTIONS] [SCRIPT]
//
// OPTIONS: --driver PATH (default: WebKitWebDriver), --browser PATH (default: MiniBrowser
//          where Debian puts it), --size W,H (the viewport, default 1280,720), --assets DIR,
//          --console-log FILE (as cdp.mjs's).
// MiniBrowser passes no console lines to the driver: they come from the page's hook alone.
// WebKitWebDriver's touch pointers arrive as mouse events. The driver is killed at exit.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { commandsFrom, run } from './commands.mjs';

const options = {
  driver: 'WebKitWebDriver', browser: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  size: '1280,720', assets: '.', consoleLog: null, script: null,
};
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--driver') options.driver = process.argv[++i];
  else if (a === '--browser') options.browser = process.argv[++i];
  else if (a === '--size') options.size = process.argv[++i];
  else if (a === '--assets') options.assets = process.argv[++i];
  else if (a === '--console-log') options.consoleLog = process.argv[++i];
  else if (!options.script) options.script = a;
  else { console.error(`webdriver.mjs: unexpected argument ${a}`); process.exit(2); }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A free port for the driver.
const port = await new Promise((resolve) => {
  const s = createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});
const driver = spawn(options.driver, [`--port=${port}`], { stdio: ['ignore', 'ignore', 'pipe'] });
let driverLog = '';
driver.stderr.on('data', (chunk) => { driverLog = (driverLog + chunk).slice(-2000); });
let exited = false;
driver.on('exit', () => { exited = true; });
process.on('exit', () => { if (!exited) { try { driver.kill('SIGKILL'); } catch { /* gone */ } } });
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => process.exit(130));

const base = `http://127.0.0.1:${port}`;
async function request(method, path, body) {
  const r = await fetch(base + path, { method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body) });
  const data = await r.json();
  if (!r.ok) throw new Error(`${data.value?.error ?? r.status}: ${data.value?.message ?? ''}`);
  return data.value;
}

let session = null;
for (let tries = 0; !session; ++tries) {
  try {
    session = (await request('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: options.browser, args: ['--automation'] },
    } } })).sessionId;
  } catch (e) {
    if (exited || tries > 100) { console.log(`error WebKitWebDriver: ${e.message} ${driverLog.replace(/\n/g, ' ')}`); process.exit(1); }
    await sleep(100);
  }
}
const at = (path) => `/session/${session}${path}`;

// The window sized so that its viewport is the size asked for.
const [width, height] = options.size.split(',').map(Number);
for (let i = 0; i < 3; ++i) {
  const inner = await request('POST', at('/execute/sync'), { script: 'return [innerWidth, innerHeight];', args: [] });
  if (inner[0] === width && inner[1] === height) break;
  const rect = await request('GET', at('/window/rect'));
  await request('POST', at('/window/rect'), { width: rect.width + width - inner[0], height: rect.height + height - inner[1] });
}

const browser = {
  xClass: 'MiniBrowser',
  async navigate(url) {
    await request('POST', at('/url'), { url });
  },
  async evaluate(js) {
    const text = await request('POST', at('/execute/sync'), {
      script: `return (async () => JSON.stringify(await (${js})))();`, args: [],
    });
    return typeof text === 'string' ? JSON.parse(text) : undefined;
  },
  async screenshot() {
    return Buffer.from(await request('GET', at('/screenshot')), 'base64');
  },
  async perform(actions) {
    await request('POST', at('/actions'), { actions });
    await request('DELETE', at('/actions'));
  },
  protocolConsole: () => [],
};

const ok = await run(browser, await commandsFrom(options.script), { assets: options.assets, consoleLog: options.consoleLog });
await Promise.race([request('DELETE', at('')).catch(() => {}), sleep(3000)]);
process.exit(ok ? 0 : 1);

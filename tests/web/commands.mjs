// The command language of the web tests' WebDriver drivers (bidi.mjs for Firefox,
// webdriver.mjs for WebKit), the same words as cdp.mjs's for Chromium where they overlap.
// A driver hands run() a browser: navigate(url), evaluate(js) (a promise awaited, its value
// as JSON), screenshot() (a PNG Buffer of the viewport), perform(actions) (WebDriver input
// sources), protocolConsole() (console lines the protocol passed since the last call, as
// {level, text}), xClass (the browser window's X class) and close().
//
// Commands, one a line, each answered with "ok" and a JSON value or "error" and why; the rest
// still run after an error, and run() resolves false when one failed:
//
//   open URL                 load URL and wait for it to load
//   eval JS | waitfor JS [MS] | wait MS | exec CMD | screenshot FILE
//   scene W H JS | scene off | match PICS ... | expect PCT MS PICS ... | unlike PCT PICS ...
//   clickon PIC [over=A,B] | tapon PIC [over=A,B] | click X Y | tap X Y
//                            as in cdp.mjs (a tap is a touch pointer's press and release)
//   key NAME                 a key through the driver (Enter, Space, Escape, Tab, ArrowUp,
//                            ArrowDown, ArrowLeft, ArrowRight, PageUp, PageDown, Home, End,
//                            a..z, 0..9, Minus, Equal)
//   xkey KEYSYM              a real key of the X server (xdotool) to the browser's window:
//                            what a keyboard sends, as KP_Enter, which no driver's key does
//   console                  the console lines and uncaught errors since the last console
//   clean                    fails if any console error or uncaught error came so far
//
// The page's own lines come from tests/web/console-hook.js, which the tests' copy of the
// page (test.html) loads first: MiniBrowser passes none to its driver. Lines of every
// document are gathered before each navigation and at the end.
import { execSync } from 'node:child_process';
import { appendFileSync, readFileSync, writeFileSync } from 'node:fs';
import { sceneCommands, sceneOnPage } from './scene.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const keyValues = {
  Enter: '\uE006', Space: ' ', Escape: '\uE00C', Tab: '\uE004', Backspace: '\uE003',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011', Minus: '-', Equal: '=',
};
for (let c = 0; c < 26; ++c) keyValues[String.fromCharCode(97 + c)] = String.fromCharCode(97 + c);
for (let d = 0; d < 10; ++d) keyValues[String(d)] = String(d);

// The hook's lines of the top document and of every same-origin frame in it, taken out.
const gatherHooked = `(() => {
  const all = [];
  const take = (w) => { try { if (w.__console) all.push(...w.__console.splice(0)); for (let i = 0; i < w.frames.length; ++i) take(w.frames[i]); } catch (e) { /* another origin */ } };
  take(window);
  return all;
})()`;

export const isError = (line) => line.level === 'error' || line.level === 'exception';

export async function run(browser, input, { assets = '.', consoleLog = null } = {}) {
  const lines = [];
  let unread = [];
  const note = (found) => {
    for (const line of found) {
      lines.push(line);
      unread.push(line);
      if (consoleLog) appendFileSync(consoleLog, `${line.level}: ${line.text}\n`);
    }
  };
  const gather = async () => {
    note(browser.protocolConsole());
    note((await browser.evaluate(gatherHooked).catch(() => [])) ?? []);
  };

  const page = sceneOnPage({ assets, evaluate: (js) => browser.evaluate(js), screenshot: () => browser.screenshot() });
  const { toPage } = page;
  const press = (type, x, y) => browser.perform([{
    type: 'pointer', id: type, parameters: { pointerType: type },
    actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0 },
      { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 50 }, { type: 'pointerUp', button: 0 }],
  }]);

  async function command(line) {
    const [cmd, ...rest] = line.split(/\s+/);
    const restText = line.slice(cmd.length).trim();
    if (sceneCommands.has(cmd)) return await page.command(cmd, rest);
    switch (cmd) {
    case 'open':
      await gather();
      page.off();
      await browser.navigate(rest[0]);
      return rest[0];
    case 'eval':
      return await browser.evaluate(restText);
    case 'waitfor': {
      const m = restText.match(/^(.*?)(?:\s+(\d+))?$/);
      const limit = Date.now() + Number(m[2] ?? 20000);
      for (;;) {
        const v = await browser.evaluate(m[1]).catch(() => undefined);
        if (v) return v;
        if (Date.now() > limit) throw new Error(`timed out waiting for ${m[1]}`);
        await sleep(50);
      }
    }
    case 'wait':
      await sleep(Number(rest[0]));
      return Number(rest[0]);
    case 'exec':
      return execSync(restText, { encoding: 'utf8', shell: '/bin/bash' }).trim();
    case 'screenshot':
      writeFileSync(rest[0], await browser.screenshot());
      return rest[0];
    case 'clickon': case 'tapon': {
      const [x, y] = page.pointOn(rest);
      await press(cmd === 'clickon' ? 'mouse' : 'touch', x, y);
      return [Math.round(x), Math.round(y)];
    }
    case 'click': case 'tap': {
      const [x, y] = toPage(rest[0], rest[1]);
      await press(cmd === 'click' ? 'mouse' : 'touch', x, y);
      return [Math.round(x), Math.round(y)];
    }
    case 'key': {
      const value = keyValues[rest[0]];
      if (!value) throw new Error(`unknown key ${rest[0]}`);
      await browser.perform([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }]);
      return rest[0];
    }
    case 'xkey': {
      const window = execSync(`xdotool search --onlyvisible --class ${browser.xClass} | tail -n 1`, { encoding: 'utf8' }).trim();
      if (!window) throw new Error(`no window of class ${browser.xClass}`);
      execSync(`xdotool windowfocus --sync ${window}`);
      // Firefox gives its page the focus at its first real key, and keeps that key: Escape,
      // which the game takes as "put away" (nothing is out where the tests send keys).
      for (let tries = 0; !(await browser.evaluate('document.hasFocus()')); ++tries) {
        if (tries === 20) throw new Error(`the page did not get the focus (window ${window})`);
        if (tries % 10 === 0) execSync('xdotool key Escape');
        await sleep(100);
      }
      execSync(`xdotool key ${rest[0]}`);
      return rest[0];
    }
    case 'console': {
      await gather();
      const given = unread;
      unread = [];
      return given;
    }
    case 'clean': {
      await gather();
      const bad = lines.filter(isError);
      if (bad.length) throw new Error(`${bad.length} console error(s): ${bad.map((l) => l.text).join(' | ').slice(0, 600)}`);
      return `${lines.length} line(s), no error`;
    }
    default:
      throw new Error(`unknown command ${cmd}`);
    }
  }

  let failed = false;
  for await (const raw of input) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    if (line === 'quit') break;
    try {
      console.log(`ok ${JSON.stringify((await command(line)) ?? null)}`);
    } catch (e) {
      failed = true;
      console.log(`error ${line.split(/\s+/)[0]}: ${String(e.message ?? e).replace(/\n/g, ' ')}`);
    }
  }
  await gather().catch(() => {});
  return !failed;
}

// The commands from a file, or from standard input.
export async function commandsFrom(script) {
  if (script) return readFileSync(script, 'utf8').split('\n');
  const { createInterface } = await import('node:readline');
  return createInterface({ input: process.stdin });
}

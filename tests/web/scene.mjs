// The game's scene on a page, read by its pixels: the commands every driver of the web tests
// shares (cdp.mjs for Chromium, commands.mjs for the WebDriver ones).
//
//   scene W H JS | scene off | match PICS ... | expect PCT MS PICS ... | unlike PCT PICS ...
//
// as cdp.mjs describes them. A driver makes one with sceneOnPage({ assets, evaluate,
// screenshot }): evaluate(js) answers the value of JS, screenshot() a PNG Buffer of the
// viewport. toPage turns scene pixels into the page's CSS pixels, and pointOn (for clickon
// and tapon) a picture's solid point into them.
import { isAbsolute, join } from 'node:path';
import { matchAt, opaquePoint, readPng, stack } from './png.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const sceneCommands = new Set(['scene', 'match', 'expect', 'unlike']);

export function sceneOnPage({ assets, evaluate, screenshot }) {
  let scene = null;
  const toPage = (x, y) => (scene ? [scene.x + Number(x) * scene.sx, scene.y + Number(y) * scene.sy] : [Number(x), Number(y)]);

  const pictures = new Map();
  const picture = (names) => {
    if (!pictures.has(names)) {
      const parts = names.split('+').map((name) => readPng(isAbsolute(name) ? name : join(assets, name)));
      pictures.set(names, parts.length === 1 ? parts[0] : stack(parts));
    }
    return pictures.get(names);
  };
  // PICS KEY=VALUE... as matchAt's arguments.
  const matchArgs = ([names, ...pairs]) => {
    if (!names) throw new Error('no picture named');
    const opts = {};
    for (const pair of pairs) {
      const [key, value] = pair.split('=');
      if (key === 'over') opts.over = value.split(',').map(picture);
      else if (['x', 'y', 'w', 'h', 'rx', 'ry'].includes(key)) opts[key] = Number(value);
      else throw new Error(`unknown key ${key}`);
    }
    return [picture(names), opts];
  };
  // A screenshot, read as the scene's pixels.
  const sceneShot = async () => {
    const shot = readPng(await screenshot(), 'the screenshot');
    const dpr = scene ? scene.dpr : 1;
    return (x, y) => {
      const [px, py] = toPage(x + 0.5, y + 0.5);
      const sx = Math.floor(px * dpr), sy = Math.floor(py * dpr);
      if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) return null;
      const k = (sy * shot.width + sx) * 4;
      return [shot.data[k], shot.data[k + 1], shot.data[k + 2]];
    };
  };

  async function command(cmd, rest) {
    switch (cmd) {
    case 'scene': {
      if (rest[0] === 'off') { scene = null; return null; }
      // A plain object: WebDriver does not hand a DOMRect's fields back.
      const r = await evaluate(`(() => { const r = ${rest.slice(2).join(' ')}; return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
      const dpr = await evaluate('window.devicePixelRatio');
      scene = { x: r.x, y: r.y, sx: r.width / Number(rest[0]), sy: r.height / Number(rest[1]), dpr };
      return scene;
    }
    case 'match': {
      const [ref, opts] = matchArgs(rest);
      return matchAt(await sceneShot(), ref, opts);
    }
    case 'expect': {
      const [pct, ms, ...args] = rest;
      const [ref, opts] = matchArgs(args);
      const limit = Date.now() + Number(ms);
      for (;;) {
        const m = matchAt(await sceneShot(), ref, opts);
        if (m.percent >= Number(pct)) return m;
        if (Date.now() > limit) throw new Error(`${args[0]} shown ${m.percent}% of ${m.compared} pixels, not ${pct}%, after ${ms} ms`);
        await sleep(200);
      }
    }
    case 'unlike': {
      const [pct, ...args] = rest;
      const [ref, opts] = matchArgs(args);
      const m = matchAt(await sceneShot(), ref, opts);
      if (m.percent >= Number(pct)) throw new Error(`${args[0]} shown ${m.percent}%, though it must not be`);
      return m;
    }
    default:
      throw new Error(`unknown command ${cmd}`);
    }
  }

  // PIC [over=A,B]: a solid point of PIC that none of the others covers, in page pixels.
  const pointOn = (args) => {
    const [ref, opts] = matchArgs(args);
    return toPage(...opaquePoint(ref, opts.over ?? []));
  };

  return { command, toPage, pointOn, off: () => { scene = null; } };
}

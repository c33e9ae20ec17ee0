// The pixels of the web tests' screenshots and of the game's pictures: PNG read with Node's
// zlib (8-bit greyscale, RGB, RGBA, grey with alpha and palette, not interlaced: what the
// game's pictures and Chromium's screenshots are), and the comparisons of the desktop's
// e2e tool (tests/e2e/xtool.cpp) on them.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

// Channels within this of each other count as the same colour, as in xtool.
export const tolerance = 12;

// { width, height, data: RGBA bytes } of a PNG file, or of its bytes.
export function readPng(source, path = String(source)) {
  const bytes = Buffer.isBuffer(source) ? source : readFileSync(source);
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error(`${path} is not a PNG`);
  let pos = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0, palette = null, trns = null;
  const idat = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos);
    const name = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    if (name === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      depth = body[8]; type = body[9]; interlace = body[12];
    } else if (name === 'PLTE') palette = body;
    else if (name === 'tRNS') trns = body;
    else if (name === 'IDAT') idat.push(body);
    else if (name === 'IEND') break;
    pos += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  if (depth !== 8 || interlace !== 0 || !channels) throw new Error(`${path}: unsupported PNG (depth ${depth}, type ${type}, interlace ${interlace})`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0;
      const b = up ? up[x] : 0;
      const c = up && x >= channels ? up[x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = v & 255;
    }
  }
  const data = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const s = rows.subarray(i * channels, (i + 1) * channels);
    let rgba;
    if (type === 6) rgba = [s[0], s[1], s[2], s[3]];
    else if (type === 2) rgba = [s[0], s[1], s[2], 255];
    else if (type === 0) rgba = [s[0], s[0], s[0], 255];
    else if (type === 4) rgba = [s[0], s[0], s[0], s[1]];
    else rgba = [palette[s[0] * 3], palette[s[0] * 3 + 1], palette[s[0] * 3 + 2], trns && s[0] < trns.length ? trns[s[0]] : 255];
    data.set(rgba, i * 4);
  }
  return { width, height, data };
}

// Pictures one below the other, as the feed shows its posts.
export function stack(pictures) {
  const width = Math.max(...pictures.map((p) => p.width));
  const height = pictures.reduce((h, p) => h + p.height, 0);
  const data = Buffer.alloc(width * height * 4);
  let top = 0;
  for (const p of pictures) {
    for (let y = 0; y < p.height; ++y) p.data.copy(data, ((top + y) * width) * 4, y * p.width * 4, (y + 1) * p.width * 4);
    top += p.height;
  }
  return { width, height, data };
}

const solid = (p, x, y) => x >= 0 && y >= 0 && x < p.width && y < p.height && p.data[(y * p.width + x) * 4 + 3] >= 128;

// The share in whole percent of the fully opaque pixels of `ref` in the box (x, y, w, h) of
// the scene that `pixelAt(sx, sy)` shows in the same colour, the box taken from `ref` at
// (rx, ry), leaving out what the `over` pictures cover; and how many were compared.
export function matchAt(pixelAt, ref, { x = 0, y = 0, w = ref.width, h = ref.height, rx = 0, ry = 0, over = [] } = {}) {
  let compared = 0, same = 0;
  for (let j = 0; j < h && ry + j < ref.height; ++j) {
    for (let i = 0; i < w && rx + i < ref.width; ++i) {
      const k = ((ry + j) * ref.width + rx + i) * 4;
      if (ref.data[k + 3] !== 255 || over.some((o) => solid(o, x + i, y + j))) continue;
      const s = pixelAt(x + i, y + j);
      if (!s) continue;
      ++compared;
      if (Math.abs(s[0] - ref.data[k]) <= tolerance && Math.abs(s[1] - ref.data[k + 1]) <= tolerance &&
          Math.abs(s[2] - ref.data[k + 2]) <= tolerance) ++same;
    }
  }
  return { percent: compared ? Math.floor((100 * same) / compared) : 0, compared };
}

// The solid pixel of a button's picture deepest inside it and outside the `others`: where a
// player's click surely lands on it (xtool's opaque-point).
export function opaquePoint(button, others = []) {
  const { width: w, height: h } = button;
  const far = 1 << 29;
  const dist = new Int32Array(w * h);
  for (let y = 1; y < h; ++y) {
    for (let x = 1; x < w; ++x) dist[y * w + x] = solid(button, x, y) && !others.some((o) => solid(o, x, y)) ? far : 0;
  }
  const get = (x, y) => (x < 0 || y < 0 || x >= w || y >= h ? 0 : dist[y * w + x]);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      if (dist[y * w + x]) dist[y * w + x] = Math.min(dist[y * w + x], get(x - 1, y) + 3, get(x, y - 1) + 3, get(x - 1, y - 1) + 4, get(x + 1, y - 1) + 4);
    }
  }
  let best = 0, bx = -1, by = -1;
  for (let y = h - 1; y >= 0; --y) {
    for (let x = w - 1; x >= 0; --x) {
      if (!dist[y * w + x]) continue;
      dist[y * w + x] = Math.min(dist[y * w + x], get(x + 1, y) + 3, get(x, y + 1) + 3, get(x + 1, y + 1) + 4, get(x - 1, y + 1) + 4);
      if (dist[y * w + x] >= best) { best = dist[y * w + x]; bx = x; by = y; }
    }
  }
  if (bx < 0) throw new Error('the picture has no solid pixel outside the others');
  return [bx, by];
}

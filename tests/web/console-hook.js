// Tests only: the first script of the tests' copy of the page (test.html, made by engines.sh
// beside the zip's files; the page a player gets has none of this). It keeps the page's
// console lines and uncaught errors in window.__console for the driver to read (WebKit's
// MiniBrowser passes no console to its driver), and the page's clock at the game's first
// frame in window.__firstFrame: the game's first display() asks for the next animation frame;
// and in window.__touches the touches begun, to tell a tap from a click.
'use strict';
(() => {
  const lines = (window.__console = []);
  const text = (args) => args.map((a) => (a instanceof Error ? `${a.name}: ${a.message}` : String(a))).join(' ');
  for (const level of ['error', 'warn', 'info', 'log', 'debug']) {
    const original = console[level].bind(console);
    console[level] = (...args) => {
      lines.push({ level, text: text(args) });
      original(...args);
    };
  }
  // Uncaught errors, and files that did not load (an error event that does not bubble).
  window.addEventListener('error', (e) => {
    if (e.target && e.target !== window) lines.push({ level: 'error', text: `could not load ${e.target.src || e.target.href || e.target.tagName}` });
    else lines.push({ level: 'exception', text: `${e.message} (${e.filename}:${e.lineno})` });
  }, true);
  window.addEventListener('unhandledrejection', (e) => lines.push({ level: 'exception', text: `unhandled rejection: ${e.reason}` }));
  window.__touches = 0;
  window.addEventListener('touchstart', () => { ++window.__touches; }, { capture: true, passive: true });
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    if (window.__firstFrame === undefined) window.__firstFrame = performance.now();
    return raf(callback);
  };
})();

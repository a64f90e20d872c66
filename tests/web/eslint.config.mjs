// ESLint for every JavaScript file of the tree (scripts/lint.sh runs it from
// the top of the tree): the web backend's scripts, the browser suite and the
// web benchmark.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import js from '@eslint/js';
import globals from 'globals';

// The web backend's scripts are joined into one module by Emscripten
// (--pre-js, --js-library): each sees the others' top-level names, those of
// the generated glyph table (font.js) and Emscripten's runtime.
const webJs = join(dirname(fileURLToPath(import.meta.url)), '../../platform/web/js');
const shared = {};
for (const file of readdirSync(webJs).filter((name) => name.endsWith('.js'))) {
  for (const [, name] of readFileSync(join(webJs, file), 'utf8').matchAll(/^(?:var|function) ([A-Za-z_$][\w$]*)/gm)) {
    shared[name] = 'readonly';
  }
}
const generated = { zoqdoxFontHex: 'readonly', zoqdoxGlyphs: 'readonly', zoqdoxUseCodePage: 'readonly' };
const emscripten = {
  Module: 'readonly', HEAPU8: 'readonly', UTF8ToString: 'readonly', runtimeInitialized: 'readonly',
  Asyncify: 'readonly', mergeInto: 'readonly', LibraryManager: 'readonly',
};

export default [
  { ignores: ['**/node_modules/', 'build*/'] },
  js.configs.recommended,
  {
    files: ['platform/web/js/**/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...shared, ...generated, ...emscripten },
    },
    rules: {
      // Each top-level name is there for another of the joined scripts,
      // and a script's own names are among the shared ones.
      'no-unused-vars': ['error', { vars: 'local' }],
      'no-redeclare': ['error', { builtinGlobals: false }],
    },
  },
  {
    files: ['**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
  {
    // Node programs driving a page: the functions they hand to
    // page.evaluate and the like run in the browser.
    files: ['tests/web/run.mjs', 'tests/web/scenarios.mjs', 'tests/web/screenshot.mjs', 'tests/web/lib/reader.mjs',
      'tests/web/lib/capture.mjs',
      'bench/web/bench.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];

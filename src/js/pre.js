// Runs first inside the generated module. The package is an ES module, where Node gives
// no __dirname; Emscripten's start-up for Node reads it to find files beside the script,
// but with the WebAssembly inside the script it never reads a file.
var __dirname = '';

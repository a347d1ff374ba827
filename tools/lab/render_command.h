#pragma once

// skyloom-lab render --seed S [--at SECONDS] [--size WxH] [--set NAME=VALUE]...
// OUT.png: the scene of that seed as the saver shows it after SECONDS, drawn
// offscreen at any size the renderer allows, as a PNG file. The same arguments
// give the same file.
int RunRenderCommand(int argc, char** argv);

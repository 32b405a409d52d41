`define DEPTH 4

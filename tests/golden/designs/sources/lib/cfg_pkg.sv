package cfg_pkg;
  localparam int W = 12;
endpackage

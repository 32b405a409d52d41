// A core configured by one struct of more members than a template writes out.
package cfg_pkg;
  typedef struct packed {
    int unsigned XLEN;
    int unsigned FLEN;
    logic [15:0] ENABLES;
    logic [15:0][3:0] LATENCY;
  } cfg_t;
  localparam cfg_t Rv64 = '{XLEN: 64, FLEN: 64, ENABLES: 16'hffff, default: '0};
endpackage

module core import cfg_pkg::*; #(parameter cfg_t Cfg = Rv64) (
  input  logic [Cfg.XLEN-1:0] a,
  output logic [Cfg.FLEN-1:0] f
);
endmodule

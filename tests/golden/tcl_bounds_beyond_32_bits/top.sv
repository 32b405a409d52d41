// Bounds past 32 bits: an `int unsigned` zero minus one, a 64-bit parameter, the edges of int64,
// and one past them, which has no bounds.
module top #(
  parameter int unsigned NoRules = 32'd0,
  parameter longint unsigned W = 64'h1_0000_0001
) (
  input [NoRules-1:0] rules,
  input [W-1:0] wide,
  input [0:64'sh7fff_ffff_ffff_ffff] edge_up,
  output logic [4294967295:4294967292] top4,
  output y,
  input [64'hffff_ffff_ffff_ffff:0] huge
);
endmodule

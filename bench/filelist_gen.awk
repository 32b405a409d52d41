# Writes `files` SystemVerilog files into directory `dir`, one module each with a parameter, a
# dozen ports sized by it and a small body, and the filelist `list` that names them relative
# to its own folder (for -F), behind an include folder, a define and a comment.
# Usage: awk -v dir=DIR -v files=10000 -v list=LIST -f filelist_gen.awk
function line(file, text) { print text > file }
BEGIN {
  if (files == "") files = 10000
  line(list, "// generated for the filelist benchmark\n+incdir+inc\n+define+BENCH=1")
  for (i = 1; i <= files; i++) {
    name = sprintf("m_%05d", i)
    f = sprintf("%s/%s.sv", dir, name)
    line(f, "// Block " i " of the generated design.")
    line(f, "module " name " #(parameter int W = " (i % 32 + 1) ") (")
    line(f, "  input  logic         clk,\n  input  logic         rst_n,")
    for (p = 0; p < 5; p++) line(f, sprintf("  input  logic [W-1:0] in_%d,", p))
    for (p = 0; p < 4; p++) line(f, sprintf("  output logic [W-1:0] out_%d,", p))
    line(f, "  output logic         done\n);")
    line(f, "  logic [W-1:0] acc;\n  always_ff @(posedge clk) acc <= in_0 + in_1;")
    line(f, "  assign out_0 = acc;\n  assign done = &acc;\nendmodule")
    close(f)
    line(list, "rtl/" name ".sv")
  }
  close(list)
}

# Writes a generated SoC of `files` VHDL files into directory `dir`: one package of constants
# and, per file, an entity with documented generics and about thirty documented ports in
# groups (clock/reset, a register bus, a stream in, a stream out, interrupts), with an
# architecture body of the size real blocks have.
# Usage: awk -v dir=DIR -v files=50 -f project_soc_gen.awk
function line(file, text) { print text > file }
BEGIN {
  if (files == "") files = 50
  pkg = dir "/soc_pkg.vhd"
  line(pkg, "library ieee;\nuse ieee.std_logic_1164.all;\n\npackage soc_pkg is")
  line(pkg, "  constant ADDR_W : natural := 12;\n  constant DATA_W : natural := 32;\nend package soc_pkg;")
  close(pkg)
  for (i = 1; i <= files; i++) {
    f = sprintf("%s/block_%02d.vhd", dir, i)
    name = sprintf("block_%02d", i)
    line(f, "-- Copyright: generated for the project benchmark.\n")
    line(f, "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.soc_pkg.all;\n")
    line(f, "-- Block " i " of the generated SoC.\n--   Registers, one stream in and one out.")
    line(f, "entity " name " is\n  generic (\n    --! FIFO depth in words.")
    line(f, "    DEPTH : positive := 16;\n    LANES : positive := 4  -- parallel lanes\n  );\n  port (")
    line(f, "    -- Clock and reset\n    clk   : in std_logic;  -- system clock\n    rst_n : in std_logic;  -- active-low reset\n")
    line(f, "    -- Register bus")
    for (r = 0; r < 8; r++)
      line(f, sprintf("    reg_%d : in std_logic_vector(ADDR_W - 1 downto 0);  -- register %d", r, r))
    line(f, "\n    -- Stream in")
    for (s = 0; s < 8; s++)
      line(f, sprintf("    in_%d : in std_logic_vector(DATA_W - 1 downto 0);  -- lane %d data", s, s))
    line(f, "\n    -- Stream out")
    for (s = 0; s < 8; s++)
      line(f, sprintf("    out_%d : out std_logic_vector(DATA_W * LANES - 1 downto 0);  -- lane %d", s, s))
    line(f, "\n    -- Interrupts\n    irq : out std_logic_vector(LANES - 1 downto 0)\n  );\nend entity " name ";\n")
    line(f, "architecture rtl of " name " is\n  signal count : natural range 0 to DEPTH;\nbegin")
    for (p = 0; p < 200; p++)
      line(f, sprintf("  p%d : process (clk) begin if rising_edge(clk) then count <= %d; end if; end process;", p, p % 16))
    line(f, "end architecture rtl;")
    close(f)
  }
}

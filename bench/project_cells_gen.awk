# Writes a cell library of `cells` small VHDL entities, each with its architecture, into one
# file on standard output, as cell libraries and generated gate-level models come.
# Usage: awk -v cells=32000 -f project_cells_gen.awk > cells.vhd
BEGIN {
  if (cells == "") cells = 32000
  print "library ieee;\nuse ieee.std_logic_1164.all;\n"
  for (i = 0; i < cells; i++) {
    printf "-- Cell %d: an inverter with a byte-wide fan-out.\n", i
    printf "entity cell_%d is\n  port (\n    a : in std_logic;  -- input\n", i
    printf "    y : out std_logic_vector(7 downto 0)  -- outputs\n  );\nend entity cell_%d;\n\n", i
    printf "architecture rtl of cell_%d is\nbegin\n  y <= (others => not a);\nend architecture rtl;\n\n", i
  }
}

library ieee;
use ieee.std_logic_1164.all;

entity alu is
  generic (W : natural := 8);
  port (
    a, b : in  std_logic_vector(W - 1 downto 0);
    y    : out std_logic_vector(W - 1 downto 0));
end entity alu;

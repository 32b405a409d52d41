entity vendor_ram is
  port (clk : in bit);
end entity vendor_ram;

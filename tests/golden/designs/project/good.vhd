entity alpha is port (a : in bit); end entity;
entity beta is port (b : out bit); end entity;

entity broken is port (a : in bit;; b : out bit); end entity;

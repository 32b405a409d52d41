entity gamma is port (g : in bit); end entity;

`define A `B
`define B `A
module m(input [`A:0] a); endmodule
`define F(x) `F(x)
module n(input [`F(1):0] a); endmodule

`define D localparam int A = 1; typedef int t; localparam int B = (;
`D
`D
module m(a);
input a;
`D
endmodule

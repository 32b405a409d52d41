module bridge (
  input  wire        aclk,
  input  wire        aresetn,
  input  wire [11:0] s_apb_paddr,
  input  wire        s_apb_psel,
  input  wire        s_apb_penable,
  input  wire        s_apb_pwrite,
  input  wire [31:0] s_apb_pwdata,
  output wire [31:0] s_apb_prdata,
  output wire        s_apb_pready,
  output wire [7:0]  m_axis_tdata,
  output wire        m_axis_tvalid,
  input  wire        m_axis_tready,
  output wire [7:0]  dbg_tdata,
  output wire        dbg_tvalid
);
endmodule
